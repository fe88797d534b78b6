#pragma once
// Code page 1254 (Turkish Windows) <-> UTF-8. Only record fields use the code page.
#include <cstdint>
#include <string>
#include <string_view>

namespace dersova {

// Unicode code point of a code-page byte; bytes the code page leaves undefined
// (0x81, 0x8D, 0x8E, 0x8F, 0x90, 0x9D, 0x9E) map to U+FFFD.
char32_t Cp1254ToUnicode(std::uint8_t b);
// Byte for a code point, or '?' when the code page has no such character.
std::uint8_t UnicodeToCp1254(char32_t c);

std::string Cp1254ToUtf8(std::string_view bytes);
std::string Utf8ToCp1254(std::string_view utf8);

// UTF-8 helpers shared by the text routines.
std::u32string Utf8ToU32(std::string_view utf8);
std::string U32ToUtf8(std::u32string_view s);
void AppendUtf8(std::string& out, char32_t c);

}  // namespace dersova
