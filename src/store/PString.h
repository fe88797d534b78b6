#pragma once
// Length-prefixed single-byte text field of the data files: byte 0 the length,
// then the characters in code page 1254. Bytes after the length are kept as read.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "store/Cp1254.h"

namespace dersova {

template <int N>
struct PString {
  static_assert(N > 0 && N < 256);
  std::uint8_t len;
  char chars[N];

  // Length as stored, clamped: a damaged file must never make us read past the field.
  int Length() const { return len > N ? N : len; }
  std::string_view Raw() const { return {chars, static_cast<size_t>(Length())}; }
  std::string Get() const { return Cp1254ToUtf8(Raw()); }
  bool Empty() const { return Length() == 0; }

  // Stores UTF-8 text, cut to N code-page characters.
  void Set(std::string_view utf8) { SetRaw(Utf8ToCp1254(utf8)); }
  void SetRaw(std::string_view bytes) {
    const size_t n = bytes.size() > N ? N : bytes.size();
    std::memcpy(chars, bytes.data(), n);
    len = static_cast<std::uint8_t>(n);
  }
  void Clear() { len = 0; }
};

}  // namespace dersova
