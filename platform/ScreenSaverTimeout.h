#pragma once

// The X server's screen-saver time-out in seconds (0: the saver is off), on
// the display that DISPLAY names. False when no display can be opened.
bool GetScreenSaverTimeout(int& seconds);
// Changes the time-out and keeps interval, blanking and exposure settings.
bool SetScreenSaverTimeout(int seconds);
