#pragma once

// Width and height in pixels of the primary screen of the display that
// DISPLAY names; both 0 when no display can be opened.
void GetPrimaryScreenSize(int& width, int& height);
