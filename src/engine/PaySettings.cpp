/*
 * Edits pay definitions and teachers' weekly settings in the option record and teacher records:
 * list switches, definition fields, total membership, week bytes, social club and receiving
 * definitions. Typed numbers are checked against 0..255 and week values are clamped to a byte.
 * TeacherSettingsSession marks each teacher whose week value changed, so ApplyToFollowingWeeks
 * copies that week only into those teachers' later weeks.
 */
#include "engine/PaySettings.h"

#include "store/OptionDefaults.h"
#include "store/Text.h"

namespace dersova {

void ToggleListSwitch(OptionRecord& o, int f, ListSwitch column) {
  PayDefEntry& e = o.PayDef(f);
  // Any column other than Satir and Toplam toggles the week-list switch.
  Byte& b = column == ListSwitch::Satir ? e.InTeacherList : column == ListSwitch::Toplam ? e.InSummary : e.InWeekList;
  b = b ? 0 : 1;
}

// Only definitions 21..29 may change kind; SetDefinition leaves the kind flags of all others as
// they are.
bool KindChangeable(int f) { return f >= 21 && f <= 29; }

DefKind ShownKind(const PayDefEntry& e) {
  if (e.IsTotal) return DefKind::Total;
  if (e.IsCalculated) return DefKind::Calculated;
  return DefKind::Lesson;
}

std::optional<std::string> CheckByteField(const std::string& fieldName, const std::string& text) {
  auto v = ParseNumber(text);
  if (!v || *v < 0 || *v > 255)
    return "\"" + fieldName + "\" alanına 0 ile 255 arasında bir tam sayı giriniz.";
  return std::nullopt;
}

std::optional<std::string> SetDefinition(OptionRecord& o, int f, const DefinitionInput& in) {
  if (auto err = CheckByteField("Matrah", in.matrah)) return err;
  // Weekday 0..5 is stored as SumDay, where 0 means no report weekday.
  if (in.weekday < 0 || in.weekday > 5) return "Geçersiz gün seçimi.";
  PayDefEntry& e = o.PayDef(f);
  if (KindChangeable(f)) {
    e.IsLesson = in.kind == DefKind::Lesson;
    e.IsTotal = in.kind == DefKind::Total;
    e.IsCalculated = in.kind == DefKind::Calculated;
  }
  e.LongName.Set(in.longName);
  e.ShortName.Set(in.shortName);
  e.Abbrev.Set(in.abbrev);
  e.KbsCode.Set(in.kbsCode);
  e.SumDay = static_cast<Byte>(in.weekday);
  // CheckByteField has accepted this text above, so the parsed value fits the byte.
  e.Matrah = static_cast<Byte>(*ParseNumber(in.matrah));
  return std::nullopt;
}

void ResetDefinition(OptionRecord& o, int f) { SetPayDefDefaults(o, f); }

void AddMember(OptionRecord& o, int total, int f) { o.PayDef(total).Member(f) = 1; }
void RemoveMember(OptionRecord& o, int total, int f) { o.PayDef(total).Member(f) = 0; }

// Only non-totals are offered, since AddsTo never counts a total as a member anyway.
std::vector<int> TotalCandidates(const OptionRecord& o) {
  std::vector<int> out;
  for (int f = 1; f <= kPayDefs; ++f)
    if (!o.PayDef(f).IsTotal) out.push_back(f);
  return out;
}

std::vector<int> TotalMembers(const OptionRecord& o, int total) {
  std::vector<int> out;
  for (int f = 1; f <= kPayDefs; ++f)
    if (o.PayDef(total).Member(f)) out.push_back(f);
  return out;
}

namespace {
Byte& WeekByte(WeekEntry& e, WeekField field) {
  switch (field) {
    case WeekField::SalaryHours: return e.SalaryHours;
    case WeekField::PlanningDivisor: return e.PlanningDivisor;
    case WeekField::MaxPaid: return e.MaxPaid;
    case WeekField::SocialClub: break;
  }
  return e.SocialClub;
}
}  // namespace

int WeekValue(const TeacherType& t, int w, WeekField field) {
  return WeekByte(const_cast<WeekEntry&>(t.Week(w)), field);
}

void TeacherSettingsSession::SetWeekValue(TeacherType& t, WeekField field, int n) {
  if (field == WeekField::SocialClub) n = n ? 1 : 0;
  // Clamped to a byte, so 300 stores 255 and -2 stores 0; the club value is first forced to 0 or
  // 1.
  WeekByte(t.Week(week), field) = static_cast<Byte>(n < 0 ? 0 : n > 255 ? 255 : n);
  if (t.No >= 1 && t.No <= kMaxRecords) changed.set(static_cast<size_t>(t.No));
}

void TeacherSettingsSession::ApplyToFollowingWeeks(TeacherList& teachers, int from) const {
  if (from < 1) from = 1;
  for (auto& t : teachers) {
    if (t->No < 1 || t->No > kMaxRecords || !changed.test(static_cast<size_t>(t->No))) continue;
    // The whole week entry, all four fields, is copied into every week from `from` on, except the
    // session's own week.
    for (int w = from; w <= kTermWeeks; ++w)
      if (w != week) t->Week(w) = t->Week(week);
  }
}

void SetStatus(TeacherType& t, int status) { t.personel = static_cast<Byte>(status); }

void GiveClubToAll(TeacherList& teachers, int w) {
  // Only teachers with status 1 receive the club; RemoveClubFromAll clears it for every teacher.
  for (auto& t : teachers)
    if (t->personel == 1) t->Week(w).SocialClub = 1;
}

void RemoveClubFromAll(TeacherList& teachers, int w) {
  for (auto& t : teachers) t->Week(w).SocialClub = 0;
}

namespace {
// Only calculated definitions 4, 5, 6 and 8 have a receiving field; for any other c, Receiver
// returns 0 and SetReceiver refuses.
Integer* ReceiverField(TeacherType& t, int c) {
  switch (c) {
    case 4: return &t.upl;
    case 5: return &t.rpl;
    case 6: return &t.spl;
    case 8: return &t.hpl;
    default: return nullptr;
  }
}
}  // namespace

int Receiver(const TeacherType& t, int c) {
  const Integer* p = ReceiverField(const_cast<TeacherType&>(t), c);
  return p ? *p : 0;
}

std::vector<int> ReceiverOptions(const OptionRecord& o) {
  std::vector<int> out;
  for (int f = 21; f <= 29; ++f)
    if (o.PayDef(f).IsCalculated) out.push_back(f);
  return out;
}

bool SetReceiver(TeacherType& t, const OptionRecord& o, int c, int r) {
  Integer* p = ReceiverField(t, c);
  if (!p) return false;
  // Accepted receivers are c itself or a definition 21..29 currently marked calculated.
  bool offered = r == c;
  for (int f : ReceiverOptions(o)) offered = offered || f == r;
  if (!offered) return false;
  *p = r;
  return true;
}

void ResetReceiver(TeacherType& t, int c) {
  if (Integer* p = ReceiverField(t, c)) *p = c;
}

// When definition 1's SumDay is 1, every definition's SumDay is cleared to 0; otherwise nothing
// changes.
void NormaliseSumDay(OptionRecord& o) {
  if (o.PayDef(1).SumDay != 1) return;
  for (auto& e : o.PayDefs) e.SumDay = 0;
}

}  // namespace dersova
