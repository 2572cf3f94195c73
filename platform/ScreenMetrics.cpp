#include "ScreenMetrics.h"

#include "WaylandSession.h"
#include "XDisplayConnection.h"

#include <wx/app.h>
#include <wx/display.h>
#include <wx/thread.h>

#include <algorithm>
#include <optional>

std::vector<DisplayOutput> ScreenMetrics::Outputs()
{
    if (const std::optional<WaylandSession> session = WaylandSession::Query()) {
        if (!session->outputs.empty())
            return session->outputs;
    }
    std::vector<DisplayOutput> outputs = ToolkitOutputs();
    return outputs.empty() ? XScreenOutputs() : outputs;
}

std::vector<DisplayOutput> ScreenMetrics::ToolkitOutputs()
{
    std::vector<DisplayOutput> outputs;
    // The toolkit's display list belongs to the GUI thread of a GUI program.
    const wxAppConsole* app = wxAppConsole::GetInstance();
    if (app == nullptr || !app->IsGUI() || !wxThread::IsMain())
        return outputs;
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i) {
        const wxDisplay display(i);
        const wxRect area = display.GetGeometry();
        DisplayOutput output;
        output.name = display.GetName().utf8_string();
        output.scale = std::max(1, static_cast<int>(display.GetScaleFactor() + 0.5));
        output.x = area.x;
        output.y = area.y;
        output.width = area.width * output.scale;
        output.height = area.height * output.scale;
        const wxVideoMode mode = display.GetCurrentMode();
        output.refreshMilliHz = mode.GetRefresh() * 1000;
        if (output.width > 0 && output.height > 0)
            outputs.push_back(output);
    }
    return outputs;
}

std::vector<DisplayOutput> ScreenMetrics::XScreenOutputs()
{
    XDisplayLock lock;
    Display* display = GetXDisplay();
    if (display == nullptr)
        return {};
    const int screen = DefaultScreen(display);
    DisplayOutput output;
    output.name = "X screen";
    output.width = DisplayWidth(display, screen);
    output.height = DisplayHeight(display, screen);
    if (output.width <= 0 || output.height <= 0)
        return {};
    return {output};
}

void GetPrimaryScreenSize(int& width, int& height)
{
    PhysicalScreenSize(ScreenMetrics::Outputs(), width, height);
}
