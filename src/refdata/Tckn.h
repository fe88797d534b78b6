#pragma once
// The T.C. identity number ("T.C. Kimlik No"): 11 digits, the first not 0, the last
// two the check digits of the public rule. KBS refuses a pay row whose number fails it.
#include <string>
#include <string_view>

namespace dersova {

enum class TcknProblem { None, Empty, NotElevenDigits, LeadingZero, CheckDigits };

TcknProblem CheckTckn(std::string_view id);
inline bool ValidTckn(std::string_view id) { return CheckTckn(id) == TcknProblem::None; }
// The 11-digit number whose first nine digits are first9 (nine digits, the first not 0).
std::string CompleteTckn(std::string_view first9);

}  // namespace dersova
