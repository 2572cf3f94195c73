/*
 * Tests the picture button and the picture panel it sits on. The first test feeds mouse events
 * straight to the button and checks which of its four pictures shows and whether a button command
 * reaches the frame. The second nests panels to check that a window finds the nearest panel that
 * has a picture and paints the matching part of it as its own background.
 */
#include "wxImagePanel.h"
#include "wxStaticBitmapTransparent.h"

#include "WindowTestHelpers.h"

#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/frame.h>

#include <string>
#include <vector>

namespace {

// A 20 by 10 bitmap of a single colour, so the button's pictures can be told apart by their
// content.
wxBitmap Solid(const wxColour& colour)
{
    wxBitmap bitmap(20, 10, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(colour));
    dc.Clear();
    return bitmap;
}

TEST(PictureButtonTest, MouseMovesThroughTheStatesAndAReleaseInsideSendsTheCommand)
{
    REQUIRE_WINDOW_DISPLAY();
    auto* frame = new wxFrame(nullptr, wxID_ANY, "buttons");
    auto* panel = new wxImagePanel(frame, wxID_ANY, wxString());
    const wxBitmap normal = Solid(*wxRED), hover = Solid(*wxGREEN), pressed = Solid(*wxBLUE), disabled = Solid(*wxLIGHT_GREY);
    auto* button = new wxStaticBitmapTransparent(panel, 5023, normal);
    button->SetPictures(normal, hover, pressed, disabled);
    std::vector<int> commands;
    // Command events travel up through the parents, so binding on the frame catches the button's
    // command.
    frame->Bind(wxEVT_BUTTON, [&](wxCommandEvent& event) { commands.push_back(event.GetId()); });
    frame->Show();
    ProcessPendingWork();

    struct Step {
        const char* what;
        wxEventType type;
        wxPoint where;
        bool enabled;
        const wxBitmap* shown;
        size_t commands;
    };
    // Each step sets the enabled state first and then sends one event. Positions are relative to
    // the button, whose pictures cover 20 by 10, so (30, 2) and (40, 40) lie outside it.
    const Step steps[] = {
        {"enter", wxEVT_ENTER_WINDOW, {2, 2}, true, &hover, 0},
        {"leave", wxEVT_LEAVE_WINDOW, {30, 2}, true, &normal, 0},
        {"press", wxEVT_LEFT_DOWN, {2, 2}, true, &pressed, 0},
        {"release inside", wxEVT_LEFT_UP, {2, 2}, true, &hover, 1},
        {"press again", wxEVT_LEFT_DOWN, {2, 2}, true, &pressed, 1},
        {"release outside", wxEVT_LEFT_UP, {40, 40}, true, &normal, 1},
        {"disabled press", wxEVT_LEFT_DOWN, {2, 2}, false, &disabled, 1},
        {"disabled release", wxEVT_LEFT_UP, {2, 2}, false, &disabled, 1},
        {"enabled again", wxEVT_ENTER_WINDOW, {2, 2}, true, &hover, 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        button->Enable(step.enabled);
        wxMouseEvent event(step.type);
        event.SetEventObject(button);
        event.SetPosition(step.where);
        // HandleWindowEvent runs the button's handlers directly, with no real pointer involved.
        button->HandleWindowEvent(event);
        EXPECT_TRUE(SamePicture(button->GetShownPicture(), *step.shown));
        EXPECT_EQ(commands.size(), step.commands);
    }
    // Only the release inside produced a command, and it carries the id the button was created
    // with.
    EXPECT_EQ(commands, std::vector<int>{5023});
    DestroyNow(frame);
}

TEST(PictureButtonTest, PaintsThePanelPictureUnderItsTransparentParts)
{
    REQUIRE_WINDOW_DISPLAY();
    auto* frame = new wxFrame(nullptr, wxID_ANY, "background");
    // Left half of the background yellow, right half cyan.
    wxBitmap background(100, 40, 24);
    {
        wxMemoryDC dc(background);
        dc.SetBrush(*wxYELLOW_BRUSH);
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.DrawRectangle(0, 0, 50, 40);
        dc.SetBrush(*wxCYAN_BRUSH);
        dc.DrawRectangle(50, 0, 50, 40);
    }
    auto* panel = new wxImagePanel(frame, wxID_ANY, wxString(), wxPoint(0, 0), wxSize(100, 40));
    panel->SetPicture(background);
    // A panel without picture in between, placed over the cyan half.
    auto* inner = new wxImagePanel(panel, wxID_ANY, wxString(), wxPoint(40, 0), wxSize(60, 40));
    auto* window = new wxWindow(inner, wxID_ANY, wxPoint(15, 10), wxSize(20, 20));
    wxPoint origin;
    // The inner panel has no picture, so it is skipped. The origin is the window's place in the
    // outer panel: 40 + 15 across and 0 + 10 down.
    EXPECT_EQ(wxImagePanel::FindBackground(window, origin), panel);
    EXPECT_EQ(origin, wxPoint(55, 10));

    wxBitmap painted(20, 20, 24);
    {
        wxMemoryDC dc(painted);
        wxImagePanel::PaintBackground(window, dc);
    }
    const wxImage image = painted.ConvertToImage();
    // Pixel (5, 5) of the window maps to (60, 15) of the background, which is in the cyan right
    // half.
    EXPECT_EQ(wxColour(image.GetRed(5, 5), image.GetGreen(5, 5), image.GetBlue(5, 5)), *wxCYAN);
    DestroyNow(frame);
}

} // namespace
