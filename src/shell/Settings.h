#pragma once
// The school's identity as printed on every document: the institution code (kept in
// term record 1, so shared by all terms) and the heading and signature lines (kept in
// the option record of the open term).
#include <string>

#include "store/TermStore.h"

namespace dersova {

struct SettingsFields {
  std::string KurumKodu;
  std::string Heading1, Heading2, Heading3;
  std::string Signer1Line1, Signer1Line2;
  std::string Signer2Line1, Signer2Line2;
};

constexpr int kHeadingFieldChars = 60;  // what the heading fields accept while typing

SettingsFields LoadSettingsForm(const TIOObj& io);
// Writes the fields back, each cut to its stored width, then saves the term.
void StoreSettings(TIOObj& io, const SettingsFields& f);
// "Tamam" needs an institution code.
inline bool SettingsOkEnabled(const std::string& kurumKodu) { return !kurumKodu.empty(); }

}  // namespace dersova
