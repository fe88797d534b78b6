#pragma once
// Text helpers: Turkish upper-casing, number texts, key filters.
#include <optional>
#include <string>
#include <string_view>

namespace dersova {

char32_t TurkishUpper(char32_t c);
std::string TurkishUpper(std::string_view utf8);
char32_t AsciiFold(char32_t c);
std::string AsciiFold(std::string_view utf8);
// The text without white space at either end, every run of white space inside (spaces,
// tabs, line breaks, no-break spaces) one space: a name as it is meant, whatever the
// file it came from put around it.
std::string CollapseSpaces(std::string_view utf8);
// A-Z as a-z, every other byte as it is (file extensions, URL schemes and hosts).
std::string LowerAscii(std::string s);

std::string NumText(long long n);      // "" for 0
std::string MarkText(bool b);          // "X" or ""
std::string ZeroPad(long long n, int width);

// The text without surrounding blanks as a decimal number; nullopt when it is not one.
// The empty text is 0.
std::optional<long long> ParseNumber(std::string_view text);
// As ParseNumber, with 0 for a text that is not a number.
long long TextToNumber(std::string_view text);

// Version compiled into the program, four numbers joined by ".".
std::string FileVersionText();

// Key filters of the input fields: year/number/code fields take digits and
// backspace; date fields also take ".".
bool NumberKeyAllowed(char32_t c);
bool DateKeyAllowed(char32_t c);
constexpr char32_t kBackspace = 8;

}  // namespace dersova
