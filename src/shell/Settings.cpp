/*
 * Moves the school's identity between the open term and the AYARLAR form: LoadSettingsForm copies
 * the stored texts into a SettingsFields value, and StoreSettings writes them back.
 */
#include "shell/Settings.h"

namespace dersova {

SettingsFields LoadSettingsForm(const TIOObj& io) {
  SettingsFields f;
  f.KurumKodu = io.InstitutionCode();
  const OptionRecord& o = io.Options;
  f.Heading1 = o.Heading1.Get();
  f.Heading2 = o.Heading2.Get();
  f.Heading3 = o.Heading3.Get();
  f.Signer1Line1 = o.Signer1Line1.Get();
  f.Signer1Line2 = o.Signer1Line2.Get();
  f.Signer2Line1 = o.Signer2Line1.Get();
  f.Signer2Line2 = o.Signer2Line2.Get();
  return f;
}

// The institution code reaches term record 1 only when that record exists; otherwise the typed
// code is dropped while the lines are still stored. Both saves run, because the code and the lines
// are kept in different records.
void StoreSettings(TIOObj& io, const SettingsFields& f) {
  // PString::Set cuts each text to its field's width.
  if (ProgType* first = io.Progs.Find(1)) first->Kurum_Kodu.Set(f.KurumKodu);
  OptionRecord& o = io.Options;
  o.Heading1.Set(f.Heading1);
  o.Heading2.Set(f.Heading2);
  o.Heading3.Set(f.Heading3);
  o.Signer1Line1.Set(f.Signer1Line1);
  o.Signer1Line2.Set(f.Signer1Line2);
  o.Signer2Line1.Set(f.Signer2Line1);
  o.Signer2Line2.Set(f.Signer2Line2);
  io.SaveAll();
  io.SaveOptions();
}

}  // namespace dersova
