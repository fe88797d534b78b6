#pragma once
// Term-wide rules of the weekly calculation, kept in the option record. Each
// setting has a named, typed getter and setter over its fixed record offset.
#include "store/Records.h"

namespace dersova {

// Values of the two-choice settings.
enum DistributionMode : int { kDistributeEvenly = 0, kGatherOnLastDays = 1 };
enum PlacementShape : int { kShapeTwo = 0, kShapeOnePlusOne = 1 };

class CalcSettings {
 public:
  explicit CalcSettings(OptionRecord& o) : o_(o) {}

  // "EK DERSLERİN DAĞILIMI" (offset 444).
  int Distribution() const { return o_.DistributionMode; }
  void SetDistribution(int v) { o_.DistributionMode = v; }
  // Offset 448: 1 in new options; nothing in the calculation reads it.
  Byte GeneralFlag448() const { return o_.b448; }
  void SetGeneralFlag448(Byte v) { o_.b448 = v; }

  // Guidance ("REHBERLİK AYARLARI").
  bool GuidanceOnLessonDay() const { return Flag(6552); }
  void SetGuidanceOnLessonDay(bool v) { SetFlag(6552, v); }
  int GuidanceShape() const { return Int(6556); }
  void SetGuidanceShape(int v) { SetInt(6556, v); }
  int GuidanceDay1() const { return Int(6564); }  // 0..4 = Monday..Friday
  void SetGuidanceDay1(int v) { SetInt(6564, v); }
  int GuidanceDay2() const { return Int(6568); }
  void SetGuidanceDay2(int v) { SetInt(6568, v); }
  bool GuidanceAfterSalary() const { return Flag(6572); }
  void SetGuidanceAfterSalary(bool v) { SetFlag(6572, v); }
  bool PlanningOnFriday() const { return Flag(6573); }
  void SetPlanningOnFriday(bool v) { SetFlag(6573, v); }
  bool GuidanceKeepOnReport() const { return Flag(6576); }
  void SetGuidanceKeepOnReport(bool v) { SetFlag(6576, v); }
  bool GuidanceKeepOnHoliday() const { return Flag(6577); }
  void SetGuidanceKeepOnHoliday(bool v) { SetFlag(6577, v); }
  int GuidanceMinLessons() const { return o_.SettingByte(6580); }
  void SetGuidanceMinLessons(int v) { o_.SettingByte(6580) = static_cast<Byte>(v); }
  // "Hazırlık Matrahı": the weight of guidance lessons in the planning base.
  int GuidancePlanningWeight() const { return o_.PayDef(2).Matrah; }
  void SetGuidancePlanningWeight(int v) { o_.PayDef(2).Matrah = static_cast<Byte>(v); }

  // Program take-over switches that share the block.
  bool SkipTeacherSettingsCopy() const { return Flag(6578); }
  void SetSkipTeacherSettingsCopy(bool v) { SetFlag(6578, v); }
  bool CopyClassTeachers() const { return Flag(6614); }
  void SetCopyClassTeachers(bool v) { SetFlag(6614, v); }

  // Social club ("SOSYAL KULÜP AYARLARI").
  int ClubShape() const { return Int(6592); }
  void SetClubShape(int v) { SetInt(6592, v); }
  int ClubDay1() const { return Int(6600); }
  void SetClubDay1(int v) { SetInt(6600, v); }
  int ClubDay2() const { return Int(6604); }
  void SetClubDay2(int v) { SetInt(6604, v); }
  bool ClubKeepOnReport() const { return Flag(6612); }
  void SetClubKeepOnReport(bool v) { SetFlag(6612, v); }
  bool ClubKeepOnHoliday() const { return Flag(6613); }
  void SetClubKeepOnHoliday(bool v) { SetFlag(6613, v); }
  bool ClubNotOnEmptyDay() const { return Flag(6615); }
  void SetClubNotOnEmptyDay(bool v) { SetFlag(6615, v); }
  int ClubMinLessons() const { return o_.SettingByte(6616); }
  void SetClubMinLessons(int v) { o_.SettingByte(6616) = static_cast<Byte>(v); }

 private:
  bool Flag(int off) const { return o_.SettingByte(off) != 0; }
  void SetFlag(int off, bool v) { o_.SettingByte(off) = v ? 1 : 0; }
  int Int(int off) const;
  void SetInt(int off, int v);

  OptionRecord& o_;
};

}  // namespace dersova
