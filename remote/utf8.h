#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace brv::remote {

// The length of the well-formed UTF-8 sequence at the start of text (no
// overlong forms, no surrogates, nothing past U+10FFFF), or 0 when there is
// none.
std::size_t utf8SequenceLength(std::string_view text);

bool isValidUtf8(std::string_view text);

// The text with every byte that does not start a well-formed sequence
// replaced by U+FFFD, so that outside input can be quoted in an answer.
std::string toValidUtf8(std::string_view text);

} // namespace brv::remote
