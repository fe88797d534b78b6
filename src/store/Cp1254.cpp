/*
 * Translates between code page 1254 bytes and Unicode through one 256-entry table built at compile
 * time, and encodes and decodes the UTF-8 used by these conversions. Decoding a byte is a table
 * lookup. Encoding a code point searches the upper half of the table, so a byte converts back to
 * itself whenever its entry is not U+FFFD.
 */
#include "store/Cp1254.h"

#include <array>

namespace dersova {
namespace {

constexpr char32_t kBad = 0xFFFD;

// 0x80..0x9F; the rest of the page is Latin-1 apart from six Turkish letters.
constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, kBad,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, kBad,   kBad,   kBad,
    kBad,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, kBad,   kBad,   0x0178};

// Starts from the identity mapping (Latin-1), then overwrites 0x80..0x9F and the six letters. As a
// result U+00D0, for example, has no byte and encodes as '?'.
constexpr std::array<char32_t, 256> BuildTable() {
  std::array<char32_t, 256> t{};
  for (int i = 0; i < 256; ++i) t[i] = static_cast<char32_t>(i);
  for (int i = 0; i < 32; ++i) t[0x80 + i] = kHigh[i];
  t[0xD0] = 0x011E;  // Ğ
  t[0xDD] = 0x0130;  // İ
  t[0xDE] = 0x015E;  // Ş
  t[0xF0] = 0x011F;  // ğ
  t[0xFD] = 0x0131;  // ı
  t[0xFE] = 0x015F;  // ş
  return t;
}

constexpr std::array<char32_t, 256> kTable = BuildTable();

}  // namespace

char32_t Cp1254ToUnicode(std::uint8_t b) { return kTable[b]; }

std::uint8_t UnicodeToCp1254(char32_t c) {
  if (c < 0x80) return static_cast<std::uint8_t>(c);
  // Without this check, the search would return the first undefined byte, 0x81, for U+FFFD.
  if (c == kBad) return '?';
  for (int i = 0x80; i < 256; ++i)
    if (kTable[i] == c) return static_cast<std::uint8_t>(i);
  return '?';
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    // Code points up to U+07FF take two bytes: ğ (U+011F) becomes C4 9F.
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::u32string Utf8ToU32(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<std::uint8_t>(s[i]);
    int extra = 0;
    char32_t c = 0;
    if (b < 0x80) {
      c = b;
    } else if ((b & 0xE0) == 0xC0) {
      c = b & 0x1F;
      extra = 1;
    } else if ((b & 0xF0) == 0xE0) {
      c = b & 0x0F;
      extra = 2;
    } else if ((b & 0xF8) == 0xF0) {
      c = b & 0x07;
      extra = 3;
    } else {
      out += kBad;  // stray continuation or invalid lead byte
      ++i;
      continue;
    }
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      if (i + k >= s.size()) { ok = false; break; }
      const auto cb = static_cast<std::uint8_t>(s[i + k]);
      if ((cb & 0xC0) != 0x80) { ok = false; break; }
      c = (c << 6) | (cb & 0x3F);
    }
    // A truncated or broken sequence yields one U+FFFD and advances by a single byte, so the bytes
    // that follow the lead byte are decoded again on their own.
    if (!ok) {
      out += kBad;
      ++i;
      continue;
    }
    out += c;
    i += extra + 1;
  }
  return out;
}

std::string U32ToUtf8(std::u32string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char32_t c : s) AppendUtf8(out, c);
  return out;
}

std::string Cp1254ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + 8);
  for (char ch : bytes) AppendUtf8(out, kTable[static_cast<std::uint8_t>(ch)]);
  return out;
}

std::string Utf8ToCp1254(std::string_view utf8) {
  std::string out;
  // Each code point becomes exactly one byte, or '?' when the code page lacks it.
  for (char32_t c : Utf8ToU32(utf8)) out += static_cast<char>(UnicodeToCp1254(c));
  return out;
}

}  // namespace dersova
