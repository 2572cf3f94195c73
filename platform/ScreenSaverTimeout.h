#pragma once

// The session's screen-saver time-out in seconds (0: the saver is off). On a
// Wayland session it is the desktop's idle delay where the desktop keeps one
// in its settings (GNOME: org.gnome.desktop.session idle-delay); XWayland's
// X screen saver blanks nothing there. On X it is the X server's time-out on
// the display that DISPLAY names. False where the session has none a program
// may read (see ScreenSaverTimeoutSource) or no display can be opened.
bool GetScreenSaverTimeout(int& seconds);
// Changes the time-out; on X it keeps interval, blanking and exposure settings.
bool SetScreenSaverTimeout(int seconds);
// "X11", "GNOME settings", or nullptr where the session has no time-out a
// program may change (a Wayland desktop without such a setting, no display).
const char* ScreenSaverTimeoutSource();
