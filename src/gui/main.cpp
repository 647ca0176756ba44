#include "gui/shell/Startup.h"

int main(int argc, char** argv)
{
    // Before the application object, which needs a display.
    if (const int status = olp::gui::answerHelpOrVersion(argc, argv); status >= 0)
        return status;
    olp::gui::ProgramApplication app(argc, argv);
    return olp::gui::runProgram(app);
}
