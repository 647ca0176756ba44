/*
 * Locks Num Lock on or off through XKB when built with OLPPP_HAVE_XKB and running on an X11
 * display; otherwise setKeyboardNumLock does nothing.
 */
#include "gui/kit/KeyboardState.h"

#include <QGuiApplication>

#ifdef OLPPP_HAVE_XKB
#include <QtGui/qguiapplication_platform.h>
// X11 last: its macros (None, Bool, Status) clash with Qt's names.
#include <X11/XKBlib.h>
#include <X11/keysym.h>
#endif

namespace olp::gui {

#ifdef OLPPP_HAVE_XKB
namespace {

Display* x11Display()
{
    auto* app = qGuiApp;
    // Null before a QGuiApplication exists or when the platform is not X11; the caller then
    // changes nothing.
    if (!app)
        return nullptr;
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

} // namespace
#endif

void setKeyboardNumLock(bool on)
{
#ifdef OLPPP_HAVE_XKB
    Display* display = x11Display();
    if (!display)
        return;
    // Finds the modifier bit Num Lock is mapped to; 0 means it has none, so there is nothing to
    // lock.
    const unsigned int mask = XkbKeysymToModifiers(display, XK_Num_Lock);
    if (mask == 0)
        return;
    XkbStateRec state;
    if (XkbGetState(display, XkbUseCoreKbd, &state) != Success)
        return;
    const bool isOn = (state.locked_mods & mask) != 0;
    // Already in the requested state: no request is sent.
    if (isOn == on)
        return;
    XkbLockModifiers(display, XkbUseCoreKbd, mask, on ? mask : 0);
    // Flushed so the request reaches the X server now rather than waiting in the output buffer.
    XFlush(display);
#else
    (void)on;
#endif
}

} // namespace olp::gui
