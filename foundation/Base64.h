#pragma once

#include <optional>
#include <string>
#include <string_view>

// Standard alphabet, "=" padding, no line breaks.
std::string Base64Encode(std::string_view bytes);

// Decodes only well-formed text: a multiple of four characters of the
// alphabet, with "=" allowed as padding at the end only. Anything else,
// white space included, gives nothing.
std::optional<std::string> Base64DecodeStrict(std::string_view text);
