#pragma once

#include <optional>
#include <string>

// What a monitor says about itself in its EDID block: maker code, model name,
// physical size and native mode.
struct EdidInfo {
    std::string maker;         // three-letter maker code, e.g. "DEL"
    std::string name;          // the monitor name descriptor, may be empty
    int widthCm = 0;
    int heightCm = 0;
    int nativeWidth = 0;
    int nativeHeight = 0;

    // Nothing when the block is too short or its header is wrong.
    static std::optional<EdidInfo> Parse(const std::string& block);
    // "24.0 inches (53 x 30 cm)", or nothing when the size is not given.
    std::optional<std::string> SizeText() const;
    // Name, else maker code; nothing when neither is known.
    std::optional<std::string> ModelText() const;
};
