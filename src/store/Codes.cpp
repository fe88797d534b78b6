/*
 * Gives fixed Turkish names for KBS pay codes and staff statuses, and decides which KBS code each
 * teacher's pay definition uses. Definitions are numbered 1..kPayDefs, and definition f reads a
 * teacher's kb array at f - 1.
 */
#include "store/Codes.h"

#include <utility>

namespace dersova {

std::string KbsCodeName(std::string_view code) {
  static const std::pair<const char*, const char*> kNames[] = {
      {"101", "Gündüz"},
      {"102", "Gece"},
      {"103", "%25 Fazla Gündüz"},
      {"104", "%25 Fazla Gece"},
      {"106", "Belletmenlik"},
      {"107", "Sınav Görevi"},
      {"108", "Egzersiz"},
      {"109", "Hizmet İçi"},
      {"110", "Ekders Yer. Geç. Gör. - Gündüz"},
      {"111", "Ekders Yer. Geç. Gör. - Gece"},
      {"112", "Ekders Yer. Geç. Gör. - % 25 Gündüz"},
      {"113", "Ekders Yer. Geç. Gör. - % 25 Gece"},
      {"114", "Atış Eğitimi"},
      {"115", "Cezaevleri Eğitim Merkezi - 160*Saat"},
      {"116", "Takviye Gündüz"},
      {"117", "Takviye Gece"},
      {"119", "Nöbet Ücreti"},
  };
  // A linear search over the fixed table; an unknown or empty code falls through to the empty
  // result.
  for (const auto& [c, n] : kNames)
    if (code == c) return n;
  return {};
}

std::string StatusName(int status) {
  switch (status) {
    case 1: return "Kadrolu";
    case 2: return "Ücretli";
    case 3: return "Görevli";
    case 4: return "Sözleşmeli";
    default: return {};
  }
}

std::string TeacherKbsCode(const TeacherList& teachers, const OptionRecord& o, int t, int f) {
  // A teacher number of 0 or less, an unknown teacher and an empty own code all fall back to the
  // definition's code.
  if (t > 0)
    if (const TeacherType* r = teachers.Find(t); r && !r->kb[f - 1].Empty()) return r->kb[f - 1].Get();
  return o.PayDef(f).KbsCode.Get();
}

bool HasOwnKbsCodes(const TeacherList& teachers, const OptionRecord& o, int t) {
  const TeacherType* r = teachers.Find(t);
  if (!r) return false;
  for (int f = 1; f <= kPayDefs; ++f)
    if (!r->kb[f - 1].Empty() && r->kb[f - 1].Raw() != o.PayDef(f).KbsCode.Raw()) return true;
  return false;
}

void PruneOwnKbsCodes(TeacherList& teachers, const OptionRecord& o) {
  for (auto& r : teachers)
    for (int f = 1; f <= kPayDefs; ++f) {
      auto code = o.PayDef(f).KbsCode.Raw();
      if (!r->kb[f - 1].Empty() && code != "101" && code != "110") r->kb[f - 1].Clear();
    }
}

}  // namespace dersova
