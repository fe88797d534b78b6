/*
 * Fills an option record with its default values from two constant tables: kDefaults drives the
 * pay definitions through SetPayDefDefaults, and kAbsences the seven absence kinds. Holiday kinds,
 * headings, signers and print settings get fixed values. SetPayDefDefaults can also be called
 * alone to reset one definition, in which case a grand total is built from the definitions as they
 * currently stand.
 */
#include "store/OptionDefaults.h"

#include <cstring>
#include <initializer_list>
#include <string>

#include "store/Text.h"

namespace dersova {

namespace {

// Chooses which one of IsLesson, IsCalculated and IsTotal an entry gets; kNone sets none of them.
enum Kind { kNone, kLesson, kCalculated, kTotal };

struct PayDefDefault {
  const char* longName;
  const char* shortName;
  const char* abbrev;
  const char* kbs;
  Kind kind;
  int matrah;
  std::initializer_list<int> switches;  // byte offsets within the entry set to 1
  Integer back;
  Integer text;
};


// Indexed by pay definition number minus one; entries 10 and 30 are the totals, whose member lists
// SetPayDefDefaults builds instead of marking the entry itself.
const PayDefDefault kDefaults[kPayDefs] = {
    {"Girdiği Ders Saati", "Ders", "Dr.Sa", "", kLesson, 1, {9, 11, 12}, 0x000000, 0xFFFFFF},
    {"Girdiği Rehberlik Saati", "rh.dr.", "Rh.Sa", "", kLesson, 1, {9, 11, 12}, 0x1A1AFF, 0},
    {"Maaş Karşılığı", "Ma.Ka.", "M.K.", "", kNone, 0, {9, 11, 12}, 0, 0xFFFFFF},
    {"Ücret Karşılığı Girdiği", "Ücret", "Dr.Üc", "101", kCalculated, 0, {4, 9}, 0xFFFFFF, 0x0000FF},
    {"Rehberlik Ücreti", "Reh.", "Rh.Üc", "101", kCalculated, 0, {4, 9}, 0x80FF80, 0},
    {"Sosyal Kulübü", "Sosyal", "So.Ku", "101", kCalculated, 0, {4, 9}, 0x80FF80, 0},
    {"Rehber Öğretmenliği", "Reh.Öğ.", "Rh.Öğ", "101", kLesson, 0, {4, 9, 10, 11, 12}, 0x80FF80, 0},
    {"Hazırlık Planlama", "Haz.Pln", "Ha.Pl", "101", kCalculated, 0, {4, 9, 10, 11, 12}, 0xBB00BB, 0},
    {"Yönetim Görevi", "Yönetim", "Yön.", "101", kLesson, 0, {4, 9, 10, 11, 12}, 0, 0},
    {"Toplam", "T.Ücret", "Tp.Üc.", "", kTotal, 0, {2, 3, 4, 9}, 0x585858, 0xFFFFFF},
    {"Ders Dışı (Egzersiz)", "Egzersiz", "Egz.", "108", kLesson, 0, {2, 3, 4, 9, 11, 12}, 0x9FFFCF, 0},
    {"Belletmenlik", "Belletmen", "Bel.", "106", kLesson, 0, {2, 3, 4, 9, 11, 12}, 0x0076EC, 0},
    {"Sınav", "Sınav", "Snv", "107", kLesson, 0, {2, 3, 4, 9, 11, 12}, 0xF00078, 0xFFFFFF},
    {"Gece Ücreti", "Gece", "Gece", "102", kLesson, 0, {2, 3, 4, 9, 11, 12}, 0xA0A0A0, 0},
    {"Koordinatörlük", "Koor.", "Koo", "101", kLesson, 0, {2, 3, 4, 9, 11, 12}, 0x9DFFFF, 0},
    {"İşletmelerde Beceri Eğitimi", "İş.Be.Eğ.", "İBE", "101", kLesson, 0, {2, 3, 4, 9, 11, 12}, 0xFF8AB0, 0},
    {"Atölye Şefliği", "Atölye", "At.Şf", "101", kLesson, 0, {2, 3, 4, 9, 11, 12}, 0xDD006F, 0xFFFFFF},
    {"Alan Şefliği", "Aln.Şef.", "Al.Şf", "101", kLesson, 0, {2, 3, 4, 9, 11, 12}, 0xFF9797, 0},
    {"Formatörlük", "Formatör", "For", "101", kLesson, 0, {4, 9, 11, 12}, 0x9B9BFF, 0},
    {"Seminer", "Seminer", "Sem", "101", kLesson, 0, {4, 9, 11, 12}, 0xFFA8D3, 0},
    {"Takviye Kurs Gece", "Kurs", "Kuge", "117", kLesson, 1, {2, 3, 4, 9, 11, 12}, 0x7CBEBE, 0},
    {"Takviye Kurs Gündüz", "Kurs", "Kurgü", "116", kLesson, 1, {2, 3, 4, 9, 11, 12}, 0xD3D3A9, 0},
    {"Nöbet", "Nbt", "Nbt", "119", kLesson, 0, {2, 3, 4, 9, 11, 12}, 0xABABD6, 0},
    {"Nöbet %25 fazla", "Nbt", "Nbt", "121", kLesson, 0, {2, 3, 4, 9, 11, 12}, 0x7CBEBE, 0},
    {"Destek Eğitim Odası", "Deo", "Deo", "103", kLesson, 1, {2, 3, 4, 9, 11, 12}, 0xD3D3A9, 0},
    {"Özel Eğitim Sınıfı", "Öes", "Öes", "103", kLesson, 1, {2, 3, 4, 9, 11, 12}, 0xABABD6, 0},
    {"Kullanıcı Tanımlı", "Kullanıcı", "Kul", "101", kLesson, 0, {2, 3, 4, 9, 11, 12}, 0x7CBEBE, 0},
    {"Kullanıcı Tanımlı", "Kullanıcı", "Kul", "101", kLesson, 0, {2, 3, 4, 9, 11, 12}, 0xD3D3A9, 0},
    {"Kullanıcı Tanımlı", "Kullanıcı", "Kul", "101", kLesson, 0, {2, 3, 4, 9, 11, 12}, 0xABABD6, 0},
    {"Genel Toplam", "Gen.Top.", "Gn.Tp.", "", kTotal, 0, {3, 4}, 0x585858, 0xFFFFFF},
};

struct AbsenceDefault {
  const char* name;
  const char* shortName;
  const char* abbrev;
  Integer back;
  Integer text;
  Integer noDeduction;
};

// Read by absence kind number minus one; only "Görev" has NoDeduction set.
const AbsenceDefault kAbsences[] = {
    {"Devamsız", "Dvs.", "D", 0x000000, 0xFFFFFF, 0}, {"Sevk", "Sevk", "S", 0xFFAEFF, 0x000000, 0},
    {"İzin", "İzin", "İ", 0x99FF99, 0x000000, 0},     {"Görev", "Grv.", "G", 0x9DFFFF, 0x000000, 1},
    {"Rapor", "Rpr.", "R", 0x5B5BFF, 0xFFFFFF, 0},    {"Heyet Raporu", "H.Ra", "H", 0x993399, 0xFFFFFF, 0},
    {"Refakatçi", "Ref.", "F", 0xA6C2FF, 0x000000, 0},
};

}  // namespace

void SetPayDefDefaults(OptionRecord& o, int f) {
  PayDefEntry& e = o.PayDef(f);
  // f must lie in 1..kPayDefs, since the table is indexed by f - 1.
  const PayDefDefault& d = kDefaults[f - 1];
  // Clearing Members, reserved43 and the first 13 bytes first keeps flags and members of an
  // earlier state from surviving; the cleared prefix covers every offset (2..12) that the switches
  // lists write to.
  std::memset(e.Members, 0, sizeof e.Members);
  std::memset(e.reserved43, 0, sizeof e.reserved43);
  std::memset(&e, 0, 13);
  e.Enabled = 1;
  e.IsLesson = d.kind == kLesson;
  e.IsCalculated = d.kind == kCalculated;
  e.IsTotal = d.kind == kTotal;
  e.Matrah = static_cast<Byte>(d.matrah);
  // Writes into the entry's raw bytes by offset; e.g. {4, 9} sets bytes 4 and 9 to 1 and leaves
  // the rest of the cleared prefix at 0.
  for (int off : d.switches) reinterpret_cast<Byte*>(&e)[off] = 1;
  // Definition 10 takes 4 to 9, 19 and 20 as members; definition 30 takes every non-total of
  // 4..29, which with this table's kinds means all of them but 10.
  if (f == 10) {
    for (int m : {4, 5, 6, 7, 8, 9, 19, 20}) e.Member(m) = 1;
  } else if (f == 30) {
    // Every non-total definition 4..29, as the entries written before stand.
    for (int m = 4; m <= 29; ++m)
      if (!o.PayDef(m).IsTotal) e.Member(m) = 1;
  } else {
    // Every other definition has itself as its only member.
    e.Member(f) = 1;
  }
  e.KbsCode.Set(d.kbs);
  e.LongName.Set(d.longName);
  e.ShortName.Set(d.shortName);
  e.Abbrev.Set(d.abbrev);
  e.BackColor = d.back;
  e.TextColor = d.text;
}

void SetOptionDefaults(OptionRecord& o) {
  o.i452 = 5;
  o.DistributionMode = 0;
  o.b448 = 1;
  o.ContractGuidanceAsLesson = 1;

  // Ascending order matters: definition 30 reads the IsTotal flags that the earlier iterations of
  // this loop have just set.
  for (int f = 1; f <= kPayDefs; ++f) SetPayDefDefaults(o, f);

  o.InstitutionCode.Set("");
  o.Heading1.Set("T.C.");
  o.Heading2.Set("KADIKÖY KAYMAKAMLIĞI");
  o.Heading3.Set("ÖRNEK ORTAOKULU MÜDÜRLÜĞÜ");
  o.Signer1Line1.Set("AD SOYAD");
  o.Signer1Line2.Set("Okul Müdürü");
  o.Signer2Line1.Set("");
  o.Signer2Line2.Set("");

  // Matches the seven rows of kAbsences, which the loop below reads by k - 1.
  o.AbsenceKindCount = 7;
  for (int k = 1; k <= 7; ++k) {
    AbsenceKindEntry& e = o.AbsenceKind(k);
    const AbsenceDefault& d = kAbsences[k - 1];
    e.Name.Set(d.name);
    e.ShortName.Set(d.shortName);
    e.Abbrev.Set(d.abbrev);
    e.BackColor = d.back;
    e.TextColor = d.text;
    e.NoDeduction = d.noDeduction;
  }

  for (int k = 1; k <= kHolidayKinds; ++k) {
    HolidayKindEntry& e = o.HolidayKind(k);
    // Each name carries the kind number padded by ZeroPad to two places, as in "TATİL-03" and
    // "T-03" for kind 3.
    e.Name.Set("TATİL-" + ZeroPad(k, 2));
    e.ShortName.Set("T-" + ZeroPad(k, 2));
    // No holiday kind starts out paid, because every Paid entry is zeroed.
    std::memset(e.Paid, 0, sizeof e.Paid);
    e.b74 = 1;
    e.b75 = 0;
    e.BackColor = 0x008000;
    e.TextColor = 0xFFFFFF;
  }

  o.SettingByte(6578) = 0;
  o.SettingByte(6580) = 0;
  o.SettingByte(6616) = 0;
  o.SettingByte(6614) = 1;

  o.FontName.Set("Arial");
  o.PrintSettings[0] = 8;
  o.PrintSettings[1] = 100;
  o.PrintSettings[2] = 2;
  o.b6740 = 1;
}

}  // namespace dersova
