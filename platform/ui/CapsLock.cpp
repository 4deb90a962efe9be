#include "CapsLock.h"

#include <QGuiApplication>

#if defined(Q_OS_WIN)
#include <windows.h>
#elif defined(MIRDANE_HAVE_X11) && QT_CONFIG(xcb)
// Xlib's macros (None, Bool, KeyPress...) clash with Qt, so it comes last.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#define MIRDANE_CAPS_X11 1
#endif

namespace ui {

bool switchCapsLockOn()
{
#if defined(Q_OS_WIN)
    if (GetKeyState(VK_CAPITAL) & 1)
        return true;
    keybd_event(VK_CAPITAL, 0x3A, KEYEVENTF_EXTENDEDKEY, 0);
    keybd_event(VK_CAPITAL, 0x3A, KEYEVENTF_EXTENDEDKEY | KEYEVENTF_KEYUP, 0);
    // The key state catches up only when the queued input is read, so trust the send.
    return true;
#elif defined(MIRDANE_CAPS_X11)
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display *display = x11 ? x11->display() : nullptr;
    if (!display)
        return false;
    XkbStateRec state;
    if (XkbGetState(display, XkbUseCoreKbd, &state) != Success)
        return false;
    if (state.locked_mods & LockMask)
        return true;
    int event = 0, error = 0, major = 0, minor = 0;
    const KeyCode code = XKeysymToKeycode(display, XK_Caps_Lock);
    if (code == 0 || !XTestQueryExtension(display, &event, &error, &major, &minor))
        return false;
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XFlush(display);
    return true;
#else
    return false;
#endif
}

} // namespace ui
