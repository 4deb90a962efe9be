#pragma once

namespace ui {

// Turns Caps Lock on, for screens where codes are typed in capitals.
// True when Caps Lock is on afterwards. Works on X11 and Windows; elsewhere
// (Wayland, offscreen) nothing happens and the answer is false.
bool switchCapsLockOn();

} // namespace ui
