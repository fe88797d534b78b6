/*
 * Text helpers for UTF-8 strings: each one converts to UTF-32, maps every code point and converts
 * back, so Turkish upper-casing and the ASCII fold share one per-character path, while the number
 * helpers turn integers into display texts and parse typed texts strictly.
 */
#include "store/Text.h"

#include "store/Cp1254.h"

#ifndef DERSOVA_VERSION
// Used when the build does not define a version, so FileVersionText still has four numbers to
// return.
#define DERSOVA_VERSION "0.0.0.0"
#endif

namespace dersova {

char32_t TurkishUpper(char32_t c) {
  // The Turkish i pair is cased its own way: i becomes İ and ı becomes I, unlike the a-z rule
  // below.
  switch (c) {
    case U'i': return U'\u0130';
    case U'\u0131': return U'I';
    case U'ç': return U'Ç';
    case U'ö': return U'Ö';
    case U'ü': return U'Ü';
    case U'ğ': return U'Ğ';
    case U'ş': return U'Ş';
    default: break;
  }
  // Any code point that is neither in a-z nor listed above is returned unchanged.
  if (c >= U'a' && c <= U'z') return c - U'a' + U'A';
  return c;
}

std::string TurkishUpper(std::string_view utf8) {
  std::u32string s = Utf8ToU32(utf8);
  for (auto& c : s) c = TurkishUpper(c);
  return U32ToUtf8(s);
}

char32_t AsciiFold(char32_t c) {
  switch (c) {
    case U'i': case U'\u00DD': case U'\u00FD': return U'I';
    case U'\u00C7': case U'\u00E7': return U'C';
    case U'\u00D0': case U'\u00F0': return U'G';
    case U'\u00D6': case U'\u00F6': return U'O';
    case U'\u00DC': case U'\u00FC': return U'U';
    case U'\u00DE': case U'\u00FE': return U'S';
    default: return TurkishUpper(c);
  }
}

std::string AsciiFold(std::string_view utf8) {
  std::u32string s = Utf8ToU32(utf8);
  for (auto& c : s) c = AsciiFold(c);
  return U32ToUtf8(s);
}

std::string CollapseSpaces(std::string_view utf8) {
  auto blank = [](char32_t c) { return c == U' ' || (c >= U'\t' && c <= U'\r') || c == U'\u00A0'; };
  std::string out;
  bool pending = false;
  for (char32_t c : Utf8ToU32(utf8)) {
    if (blank(c)) {
      // Pending is set only after some text was written, so leading blanks vanish, and a trailing
      // run is never flushed: "  a \t b " gives "a b".
      pending = !out.empty();
      continue;
    }
    if (pending) out += ' ';
    pending = false;
    AppendUtf8(out, c);
  }
  return out;
}

std::string NumText(long long n) { return n == 0 ? std::string() : std::to_string(n); }

std::string MarkText(bool b) { return b ? "X" : ""; }

std::string ZeroPad(long long n, int width) {
  std::string digits = std::to_string(n < 0 ? -n : n);
  std::string sign = n < 0 ? "-" : "";
  // The sign counts toward the width: ZeroPad(-5, 3) gives "-05", and a number already as wide as
  // width or wider is left as it is.
  if (static_cast<int>(digits.size() + sign.size()) < width)
    digits.insert(0, static_cast<size_t>(width) - digits.size() - sign.size(), '0');
  return sign + digits;
}

std::optional<long long> ParseNumber(std::string_view text) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  // Blank-only text counts as zero, while a lone sign is rejected below.
  if (text.empty()) return 0;
  bool neg = false;
  if (text.front() == '-' || text.front() == '+') {
    neg = text.front() == '-';
    text.remove_prefix(1);
  }
  // At most 18 digits keeps v below 10^18, so the accumulation cannot overflow long long.
  if (text.empty() || text.size() > 18) return std::nullopt;
  long long v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return neg ? -v : v;
}

long long TextToNumber(std::string_view text) { return ParseNumber(text).value_or(0); }

std::string FileVersionText() { return DERSOVA_VERSION; }

bool NumberKeyAllowed(char32_t c) { return (c >= U'0' && c <= U'9') || c == kBackspace; }
bool DateKeyAllowed(char32_t c) { return NumberKeyAllowed(c) || c == U'.'; }

std::string LowerAscii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

}  // namespace dersova
