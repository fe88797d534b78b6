/*
 * Validates and completes T.C. identity numbers; both paths take the two check digits from
 * CheckDigits, which computes them from the first nine digits.
 */
#include "refdata/Tckn.h"

namespace dersova {

namespace {

// d10 = ((d1 + d3 + d5 + d7 + d9) * 7 - (d2 + d4 + d6 + d8)) mod 10, d11 = (d1 + .. + d10) mod 10.
void CheckDigits(std::string_view d, char& d10, char& d11) {
  int odd = 0, even = 0;
  // Even indexes 0,2,..,8 are d1,d3,..,d9.
  for (int i = 0; i < 9; ++i) (i % 2 == 0 ? odd : even) += d[i] - '0';
  // Adding 10 before the second modulo keeps the digit in 0..9 when the difference is negative,
  // e.g. odd 1, even 20: (7-20)%10 is -3, then 7.
  const int tenth = ((odd * 7 - even) % 10 + 10) % 10;
  d10 = static_cast<char>('0' + tenth);
  d11 = static_cast<char>('0' + (odd + even + tenth) % 10);
}

}  // namespace

TcknProblem CheckTckn(std::string_view id) {
  if (id.empty()) return TcknProblem::Empty;
  if (id.size() != 11) return TcknProblem::NotElevenDigits;
  for (char c : id)
    if (c < '0' || c > '9') return TcknProblem::NotElevenDigits;
  if (id[0] == '0') return TcknProblem::LeadingZero;
  char d10, d11;
  CheckDigits(id, d10, d11);
  return id[9] == d10 && id[10] == d11 ? TcknProblem::None : TcknProblem::CheckDigits;
}

std::string CompleteTckn(std::string_view first9) {
  // Characters after the ninth are ignored, and a non-digit among the nine gives an empty string.
  if (first9.size() < 9) return {};
  std::string id(first9.substr(0, 9));
  for (char c : id)
    if (c < '0' || c > '9') return {};
  char d10, d11;
  CheckDigits(id, d10, d11);
  return id + d10 + d11;
}

}  // namespace dersova
