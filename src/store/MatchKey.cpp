/*
 * Builds the keys that match teachers across programs: FoldedTeacherKey normalises case,
 * circumflex vowels and white space, then hands the text to TeacherMatchKey for the final
 * stripping and folding.
 */
#include "store/MatchKey.h"

#include "store/Cp1254.h"
#include "store/Text.h"

namespace dersova {

std::string TeacherMatchKey(std::string_view name) {
  std::string out;
  for (char32_t c : Utf8ToU32(name)) {
    switch (c) {
      case U' ': case U'.': continue;
      case U'Ş': c = U'S'; break;
      case U'Ç': c = U'C'; break;
      case U'İ': c = U'I'; break;
      case U'Ü': c = U'U'; break;
      case U'Ğ': c = U'G'; break;
      case U'Ö': c = U'O'; break;
      default: break;
    }
    AppendUtf8(out, c);
  }
  return out;
}

std::string FoldedTeacherKey(std::string_view name) {
  std::u32string s = Utf8ToU32(CollapseSpaces(name));
  for (char32_t& c : s) {
    switch (c) {
      case U'â': case U'Â': c = U'A'; break;
      case U'î': case U'Î': c = U'I'; break;
      case U'û': case U'Û': c = U'U'; break;
      // Upper-casing first lets TeacherMatchKey's upper-case folds catch lower-case letters too:
      // "ş" becomes "Ş", then "S".
      default: c = TurkishUpper(c); break;
    }
  }
  return TeacherMatchKey(U32ToUtf8(s));
}

}  // namespace dersova
