#include "gui/shell/Startup.h"

int main(int argc, char** argv)
{
    olp::gui::ProgramApplication app(argc, argv);
    return olp::gui::runProgram(app);
}
