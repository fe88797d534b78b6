/*
 * Loads and stores the three settings dialogs' values through CalcSettings over the option record.
 * Each load wraps the const record in CalcSettings and clamps or maps what it reads, so the
 * controls always receive a valid choice. Each store checks its typed number fields with
 * CheckByteField before building CalcSettings, so a rejected field returns before any setter runs.
 */
#include "engine/GlbOption.h"

#include "engine/PaySettings.h"
#include "store/Text.h"

namespace dersova {

namespace {

int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }
// Called only on text CheckByteField has already accepted, so the parse has a value in 0..255.
int Number(const std::string& text) { return static_cast<int>(*ParseNumber(text)); }

}  // namespace

GeneralInput LoadGeneral(const OptionRecord& o) {
  CalcSettings s(const_cast<OptionRecord&>(o));
  // Any stored value other than kGatherOnLastDays loads as kDistributeEvenly, so a damaged number
  // still selects one of the two choices.
  return {s.Distribution() == kGatherOnLastDays ? kGatherOnLastDays : kDistributeEvenly, s.PlanningOnFriday()};
}

void StoreGeneral(OptionRecord& o, const GeneralInput& in) {
  CalcSettings s(o);
  s.SetDistribution(in.distribution == kGatherOnLastDays ? kGatherOnLastDays : kDistributeEvenly);
  s.SetPlanningOnFriday(in.planningOnFriday);
}

GuidanceInput LoadGuidance(const OptionRecord& o) {
  CalcSettings s(const_cast<OptionRecord&>(o));
  GuidanceInput in;
  in.onLessonDay = s.GuidanceOnLessonDay();
  in.shape = s.GuidanceShape() == kShapeOnePlusOne ? kShapeOnePlusOne : kShapeTwo;
  // Clamped to 0..4 (Monday..Friday): a stored 9 loads as 4, Friday.
  in.day1 = Clamp(s.GuidanceDay1(), 0, 4);
  in.day2 = Clamp(s.GuidanceDay2(), 0, 4);
  in.afterSalary = s.GuidanceAfterSalary();
  in.planningOnFriday = s.PlanningOnFriday();
  // Numbers become text because the dialog's number fields hold what is typed.
  in.planningWeight = std::to_string(s.GuidancePlanningWeight());
  in.keepOnReport = s.GuidanceKeepOnReport();
  in.keepOnHoliday = s.GuidanceKeepOnHoliday();
  in.minLessons = std::to_string(s.GuidanceMinLessons());
  return in;
}

std::optional<std::string> StoreGuidance(OptionRecord& o, const GuidanceInput& in) {
  // Both fields are checked before CalcSettings is built, so either error leaves the record
  // unchanged.
  if (auto err = CheckByteField("Hazırlık Matrahı", in.planningWeight)) return err;
  if (auto err = CheckByteField("En az ders sayısı", in.minLessons)) return err;
  CalcSettings s(o);
  s.SetGuidanceOnLessonDay(in.onLessonDay);
  s.SetGuidanceShape(in.shape);
  s.SetGuidanceDay1(Clamp(in.day1, 0, 4));
  s.SetGuidanceDay2(Clamp(in.day2, 0, 4));
  s.SetGuidanceAfterSalary(in.afterSalary);
  // This writes the same setting StoreGeneral writes, so whichever dialog stores last decides it.
  s.SetPlanningOnFriday(in.planningOnFriday);
  s.SetGuidancePlanningWeight(Number(in.planningWeight));
  s.SetGuidanceKeepOnReport(in.keepOnReport);
  s.SetGuidanceKeepOnHoliday(in.keepOnHoliday);
  s.SetGuidanceMinLessons(Number(in.minLessons));
  return std::nullopt;
}

ClubInput LoadClub(const OptionRecord& o) {
  CalcSettings s(const_cast<OptionRecord&>(o));
  ClubInput in;
  in.shape = s.ClubShape() == kShapeOnePlusOne ? kShapeOnePlusOne : kShapeTwo;
  in.day1 = Clamp(s.ClubDay1(), 0, 4);
  in.day2 = Clamp(s.ClubDay2(), 0, 4);
  in.keepOnReport = s.ClubKeepOnReport();
  in.keepOnHoliday = s.ClubKeepOnHoliday();
  in.notOnEmptyDay = s.ClubNotOnEmptyDay();
  in.minLessons = std::to_string(s.ClubMinLessons());
  return in;
}

std::optional<std::string> StoreClub(OptionRecord& o, const ClubInput& in) {
  if (auto err = CheckByteField("En az ders sayısı", in.minLessons)) return err;
  CalcSettings s(o);
  s.SetClubShape(in.shape);
  s.SetClubDay1(Clamp(in.day1, 0, 4));
  s.SetClubDay2(Clamp(in.day2, 0, 4));
  s.SetClubKeepOnReport(in.keepOnReport);
  s.SetClubKeepOnHoliday(in.keepOnHoliday);
  s.SetClubNotOnEmptyDay(in.notOnEmptyDay);
  s.SetClubMinLessons(Number(in.minLessons));
  return std::nullopt;
}

}  // namespace dersova
