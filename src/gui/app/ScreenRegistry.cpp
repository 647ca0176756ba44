#include "gui/app/ScreenRegistry.h"

#include "gui/app/ScreenOpener.h"

namespace olp::gui {

void registerScreens(ModalScreenOpener& opener)
{
    (void)opener;
}

} // namespace olp::gui
