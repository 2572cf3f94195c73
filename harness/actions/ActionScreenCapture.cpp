#include "ActionScreenCapture.h"

#include "DesktopSession.h"
#include "ScreenshotPortal.h"

#include <wx/log.h>
#include <wx/utils.h>

#include <unordered_map>

// Xlib last: its macros (Status, None, Bool) would clash with the toolkit's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "XErrorTrap.h"

namespace {

// Position of the lowest set bit and width of a colour mask.
void MaskShape(unsigned long mask, int& shift, int& bits)
{
    shift = 0;
    bits = 0;
    if (mask == 0)
        return;
    while ((mask & 1UL) == 0) {
        mask >>= 1;
        ++shift;
    }
    while ((mask & 1UL) != 0) {
        mask >>= 1;
        ++bits;
    }
}

unsigned char Channel(unsigned long pixel, unsigned long mask, int shift, int bits)
{
    if (bits == 0)
        return 0;
    const unsigned long value = (pixel & mask) >> shift;
    const unsigned long maximum = (1UL << bits) - 1;
    return static_cast<unsigned char>(value * 255 / maximum);
}

// Fills image from a screen image of a true-colour visual (colour by masks) or
// of a palette visual (colour by looking the pixel up in the colour map).
void CopyPixels(Display* display, XImage* screen, const XWindowAttributes& attributes, wxImage& image)
{
    const Visual* visual = attributes.visual;
    const bool byMasks = visual->c_class == TrueColor || visual->c_class == DirectColor;
    int redShift = 0, redBits = 0, greenShift = 0, greenBits = 0, blueShift = 0, blueBits = 0;
    MaskShape(screen->red_mask, redShift, redBits);
    MaskShape(screen->green_mask, greenShift, greenBits);
    MaskShape(screen->blue_mask, blueShift, blueBits);
    std::unordered_map<unsigned long, XColor> palette;
    unsigned char* out = image.GetData();
    for (int y = 0; y < screen->height; ++y) {
        for (int x = 0; x < screen->width; ++x) {
            const unsigned long pixel = XGetPixel(screen, x, y);
            if (byMasks && redBits > 0) {
                out[0] = Channel(pixel, screen->red_mask, redShift, redBits);
                out[1] = Channel(pixel, screen->green_mask, greenShift, greenBits);
                out[2] = Channel(pixel, screen->blue_mask, blueShift, blueBits);
            } else {
                auto found = palette.find(pixel);
                if (found == palette.end()) {
                    XColor colour{};
                    colour.pixel = pixel;
                    XQueryColor(display, attributes.colormap, &colour);
                    found = palette.emplace(pixel, colour).first;
                }
                out[0] = static_cast<unsigned char>(found->second.red >> 8);
                out[1] = static_cast<unsigned char>(found->second.green >> 8);
                out[2] = static_cast<unsigned char>(found->second.blue >> 8);
            }
            out += 3;
        }
    }
}

}  // namespace

ActionScreenCapture::ActionScreenCapture(wxEvtHandler* handler, int eventId)
    : ActionNormal(handler, eventId, MessageIds::kScreenCapture)
{
}

wxImage ActionScreenCapture::GrabScreen()
{
    // On a Wayland session X sees at most XWayland's own windows (and a
    // rootless XWayland gives no pixels at all): there the compositor's portal
    // is asked first.
    if (DesktopSession::IsWayland()) {
        ScreenshotPortal portal;
        const wxImage image = portal.Capture();
        if (image.IsOk()) {
            wxLogMessage("%s: the screen was captured through the desktop's screenshot portal",
                         "ActionScreenCapture::GrabScreen");
            return image;
        }
        wxLogMessage("%s: no capture through the desktop's screenshot portal: %s", "ActionScreenCapture::GrabScreen",
                     portal.Problem());
    }
    const wxImage image = GrabXScreen();
    if (image.IsOk())
        wxLogMessage("%s: the screen was captured from the X server", "ActionScreenCapture::GrabScreen");
    return image;
}

wxImage ActionScreenCapture::GrabXScreen()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return wxImage();
    wxImage image;
    {
        // A rootless X server (XWayland) refuses to give its root window's
        // pixels; the refusal must not end the program.
        XErrorTrap trap(display, "ActionScreenCapture::GrabScreen");
        const Window root = DefaultRootWindow(display);
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, root, &attributes) != 0 && attributes.width > 0 && attributes.height > 0) {
            XImage* screen = XGetImage(display, root, 0, 0, static_cast<unsigned>(attributes.width),
                                       static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
            if (screen != nullptr && !trap.Failed()) {
                image.Create(attributes.width, attributes.height, false);
                CopyPixels(display, screen, attributes, image);
            }
            if (screen != nullptr)
                XDestroyImage(screen);
        }
    }
    XCloseDisplay(display);
    return image;
}

void ActionScreenCapture::DoWork()
{
    const wxImage image = GrabScreen();
    if (image.IsOk() && m_document.FromImage(image, false) && m_document.IsValid()) {
        SetStatus(0);
        return;
    }
    // The picture is evidence for the error that asked for it; without one
    // the error handling goes on.
    wxLogWarning("%s: a screen capture is not available on this desktop", "ActionScreenCapture::DoWork");
    SetError(1, "a screen capture is not available on this desktop");
}

void ActionScreenCapture::GetResponse(MessageData& response)
{
    Action::GetResponse(response);
    if (GetStatus() == 0)
        response.SetXml("image", m_document);
}
