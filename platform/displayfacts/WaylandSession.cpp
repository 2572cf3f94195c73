/*
 * Queries a running Wayland compositor once. It connects and binds every wl_output the registry
 * announces, with a listener that fills a DisplayOutput. Two round trips bring first the globals
 * and then the output events. It then copies the results out and tears down every proxy before
 * disconnecting. The global interface names are kept, and CompositorFromGlobals names a compositor
 * family from the first prefix that matches.
 */
#include "WaylandSession.h"

#include <wayland-client.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>

namespace {

// Allocated on the heap inside Collected, so the pointer given to the listener stays valid while
// the vector grows.
struct BoundOutput {
    wl_output* proxy = nullptr;
    DisplayOutput facts;
    bool currentMode = false;
};

struct Collected {
    wl_registry* registry = nullptr;
    std::vector<std::string> globals;
    std::vector<std::unique_ptr<BoundOutput>> outputs;
};

void OnGeometry(void* data, wl_output*, int32_t x, int32_t y, int32_t, int32_t, int32_t, const char*, const char* model,
                int32_t)
{
    auto* output = static_cast<BoundOutput*>(data);
    output->facts.x = x;
    output->facts.y = y;
    // The model only fills an empty name; a later name event replaces it.
    if (output->facts.name.empty() && model != nullptr)
        output->facts.name = model;
}

void OnMode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t refresh)
{
    auto* output = static_cast<BoundOutput*>(data);
    // Older compositors list every mode; the current one is flagged.
    if ((flags & WL_OUTPUT_MODE_CURRENT) == 0 && output->currentMode)
        return;
    output->currentMode = (flags & WL_OUTPUT_MODE_CURRENT) != 0;
    output->facts.width = width;
    output->facts.height = height;
    output->facts.refreshMilliHz = refresh;
}

void OnDone(void*, wl_output*) {}

void OnScale(void* data, wl_output*, int32_t factor)
{
    static_cast<BoundOutput*>(data)->facts.scale = std::max(factor, 1);
}

void OnName(void* data, wl_output*, const char* name)
{
    if (name != nullptr)
        static_cast<BoundOutput*>(data)->facts.name = name;
}

void OnDescription(void*, wl_output*, const char*) {}

// Follows the order of wl_output_listener's members; name and description arrive only from version
// 4.
const wl_output_listener kOutputListener = {OnGeometry, OnMode, OnDone, OnScale, OnName, OnDescription};

void OnGlobal(void* data, wl_registry* registry, uint32_t id, const char* interface, uint32_t version)
{
    auto* collected = static_cast<Collected*>(data);
    collected->globals.emplace_back(interface);
    if (std::string(interface) != wl_output_interface.name)
        return;
    // Version 2 brings the scale, 4 the output's own name.
    const uint32_t bound = std::min<uint32_t>(version, 4);
    auto output = std::make_unique<BoundOutput>();
    output->proxy = static_cast<wl_output*>(wl_registry_bind(registry, id, &wl_output_interface, bound));
    wl_output_add_listener(output->proxy, &kOutputListener, output.get());
    collected->outputs.push_back(std::move(output));
}

void OnGlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

} // namespace

std::optional<WaylandSession> WaylandSession::Query()
{
    const char* name = std::getenv("WAYLAND_DISPLAY");
    if (name == nullptr || *name == '\0')
        return std::nullopt;
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr)
        return std::nullopt;
    Collected collected;
    collected.registry = wl_display_get_registry(display);
    wl_registry_add_listener(collected.registry, &kRegistryListener, &collected);
    // The first round trip lists the globals, the second the outputs' events.
    const bool answered = wl_display_roundtrip(display) >= 0 && wl_display_roundtrip(display) >= 0;
    WaylandSession session;
    session.globals = collected.globals;
    for (const auto& output : collected.outputs) {
        // Outputs that never reported a sized mode are left out.
        if (output->facts.width > 0 && output->facts.height > 0)
            session.outputs.push_back(output->facts);
        // Release also tells the compositor to drop the object; older versions only destroy the
        // client-side proxy.
        if (wl_output_get_version(output->proxy) >= WL_OUTPUT_RELEASE_SINCE_VERSION)
            wl_output_release(output->proxy);
        else
            wl_output_destroy(output->proxy);
    }
    wl_registry_destroy(collected.registry);
    wl_display_disconnect(display);
    if (!answered)
        return std::nullopt;
    return session;
}

std::string WaylandSession::CompositorFromGlobals(const std::vector<std::string>& globals)
{
    // A global whose name only one compositor family uses, first match wins.
    static const std::pair<const char*, const char*> kSignatures[] = {
        {"weston_", "Weston"},
        {"gtk_shell1", "GNOME Shell (Mutter)"},
        {"org_kde_plasma_shell", "KDE Plasma (KWin)"},
        {"org_kde_kwin_", "KWin"},
        {"hyprland_", "Hyprland"},
        {"zcosmic_", "COSMIC"},
        {"zwlr_layer_shell_v1", "wlroots-based"},
    };
    for (const auto& [prefix, compositor] : kSignatures) {
        for (const std::string& global : globals) {
            // A prefix test. Because the table's order decides, an earlier entry wins over any
            // later one that also matches; no match gives an empty string.
            if (global.rfind(prefix, 0) == 0)
                return compositor;
        }
    }
    return std::string();
}
