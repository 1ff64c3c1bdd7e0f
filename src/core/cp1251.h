// Windows code page 1251 (Cyrillic) both ways; applied wherever engine texts meet files and the record.
#pragma once

#include <string>
#include <string_view>

namespace spr {

// UTF-8 to code page 1251; a character without a byte in the code page becomes '?'. Malformed
// UTF-8 sequences become '?' as well.
std::string utf8ToCp1251(std::string_view utf8);

// Code page 1251 to UTF-8; the one unassigned byte (0x98) becomes U+FFFD.
std::string cp1251ToUtf8(std::string_view bytes);

// Decodes one UTF-8 character at `pos` and advances it; returns U+FFFD for a malformed sequence.
char32_t decodeUtf8(std::string_view text, std::size_t& pos);
void appendUtf8(std::string& out, char32_t cp);

} // namespace spr
