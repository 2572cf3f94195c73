/*
 * Reads the fields the report shows from a 128-byte EDID base block: the packed maker code, the
 * size in centimetres, and, from the four 18-byte descriptors, the first timing's active size and
 * the monitor name.
 */
#include "EdidInfo.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr size_t kBlockSize = 128;
constexpr size_t kFirstDescriptor = 54;
constexpr size_t kDescriptorSize = 18;
constexpr unsigned char kNameDescriptor = 0xFC;

unsigned Byte(const std::string& block, size_t at)
{
    return static_cast<unsigned char>(block[at]);
}

std::string DescriptorText(const std::string& block, size_t at)
{
    std::string text;
    // The text fills the 13 bytes after the 5-byte descriptor header; a newline or NUL ends it
    // early, and trailing spaces are cut.
    for (size_t i = at + 5; i < at + kDescriptorSize; ++i) {
        const char c = block[i];
        if (c == '\n' || c == '\0')
            break;
        text.push_back(c);
    }
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

} // namespace

std::optional<EdidInfo> EdidInfo::Parse(const std::string& block)
{
    static const std::string header("\x00\xFF\xFF\xFF\xFF\xFF\xFF\x00", 8);
    if (block.size() < kBlockSize || block.compare(0, header.size(), header) != 0)
        return std::nullopt;
    EdidInfo info;
    // Three 5-bit letters, high bits first, with 1 meaning 'A'; a code outside 1 to 26 adds no
    // letter.
    const unsigned id = Byte(block, 8) << 8 | Byte(block, 9);
    for (int shift : {10, 5, 0}) {
        const unsigned letter = (id >> shift) & 0x1F;
        if (letter >= 1 && letter <= 26)
            info.maker.push_back(static_cast<char>('A' + letter - 1));
    }
    info.widthCm = static_cast<int>(Byte(block, 21));
    info.heightCm = static_cast<int>(Byte(block, 22));
    // Visits the descriptors at 54, 72, 90 and 108; the last one ends at 126, before the final
    // byte.
    for (size_t at = kFirstDescriptor; at + kDescriptorSize <= kBlockSize - 1; at += kDescriptorSize) {
        // A descriptor whose first two bytes are zero holds display data instead of a timing.
        const bool isTiming = Byte(block, at) != 0 || Byte(block, at + 1) != 0;
        if (isTiming && info.nativeWidth == 0) {
            // The low 8 bits come from one byte and the high 4 bits from the upper nibble of
            // another, e.g. 0x80 with 0x70 gives 0x780, which is 1920.
            info.nativeWidth = static_cast<int>(Byte(block, at + 2) | (Byte(block, at + 4) & 0xF0) << 4);
            info.nativeHeight = static_cast<int>(Byte(block, at + 5) | (Byte(block, at + 7) & 0xF0) << 4);
        } else if (!isTiming && Byte(block, at + 3) == kNameDescriptor) {
            info.name = DescriptorText(block, at);
        }
    }
    return info;
}

std::optional<std::string> EdidInfo::SizeText() const
{
    if (widthCm <= 0 || heightCm <= 0)
        return std::nullopt;
    // A 53 by 30 cm screen has a diagonal of sqrt(3709), about 60.9 cm, which is 24.0 inches.
    const double inches = std::sqrt(static_cast<double>(widthCm * widthCm + heightCm * heightCm)) / 2.54;
    char text[64];
    std::snprintf(text, sizeof text, "%.1f inches (%d x %d cm)", inches, widthCm, heightCm);
    return std::string(text);
}

std::optional<std::string> EdidInfo::ModelText() const
{
    if (!name.empty())
        return name;
    if (!maker.empty())
        return maker;
    return std::nullopt;
}
