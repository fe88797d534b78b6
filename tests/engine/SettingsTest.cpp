// Every calculation setting reads and writes its own bytes of the option record.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "engine/Settings.h"

namespace dersova::test {
namespace {

// For each setting, one setter call on a zeroed record must leave every byte outside the setting's
// own range at zero, and its getter must read back what those bytes hold.
TEST(SettingsTest, EachSettingLivesAtItsRecordOffset) {
  // offset and size give the byte range the setting owns inside OptionRecord; set and get are its
  // accessors.
  struct Case {
    const char* name;
    int offset, size;
    std::function<void(CalcSettings&)> set;
    std::function<int(const CalcSettings&)> get;
  };
  // Each setting is written with a value that differs in every byte it owns.
  const Case cases[] = {
      {"Distribution", 444, 4, [](CalcSettings& s) { s.SetDistribution(0x01020304); },
       [](const CalcSettings& s) { return s.Distribution(); }},
      {"448", 448, 1, [](CalcSettings& s) { s.SetGeneralFlag448(7); }, [](const CalcSettings& s) { return s.GeneralFlag448(); }},
      {"GuidanceOnLessonDay", 6552, 1, [](CalcSettings& s) { s.SetGuidanceOnLessonDay(true); },
       [](const CalcSettings& s) { return s.GuidanceOnLessonDay(); }},
      {"GuidanceShape", 6556, 4, [](CalcSettings& s) { s.SetGuidanceShape(0x01020304); },
       [](const CalcSettings& s) { return s.GuidanceShape(); }},
      {"GuidanceDay1", 6564, 4, [](CalcSettings& s) { s.SetGuidanceDay1(0x01020304); },
       [](const CalcSettings& s) { return s.GuidanceDay1(); }},
      {"GuidanceDay2", 6568, 4, [](CalcSettings& s) { s.SetGuidanceDay2(0x01020304); },
       [](const CalcSettings& s) { return s.GuidanceDay2(); }},
      {"GuidanceAfterSalary", 6572, 1, [](CalcSettings& s) { s.SetGuidanceAfterSalary(true); },
       [](const CalcSettings& s) { return s.GuidanceAfterSalary(); }},
      {"PlanningOnFriday", 6573, 1, [](CalcSettings& s) { s.SetPlanningOnFriday(true); },
       [](const CalcSettings& s) { return s.PlanningOnFriday(); }},
      {"GuidanceKeepOnReport", 6576, 1, [](CalcSettings& s) { s.SetGuidanceKeepOnReport(true); },
       [](const CalcSettings& s) { return s.GuidanceKeepOnReport(); }},
      {"GuidanceKeepOnHoliday", 6577, 1, [](CalcSettings& s) { s.SetGuidanceKeepOnHoliday(true); },
       [](const CalcSettings& s) { return s.GuidanceKeepOnHoliday(); }},
      {"SkipTeacherSettingsCopy", 6578, 1, [](CalcSettings& s) { s.SetSkipTeacherSettingsCopy(true); },
       [](const CalcSettings& s) { return s.SkipTeacherSettingsCopy(); }},
      {"GuidanceMinLessons", 6580, 1, [](CalcSettings& s) { s.SetGuidanceMinLessons(9); },
       [](const CalcSettings& s) { return s.GuidanceMinLessons(); }},
      {"ClubShape", 6592, 4, [](CalcSettings& s) { s.SetClubShape(0x01020304); },
       [](const CalcSettings& s) { return s.ClubShape(); }},
      {"ClubDay1", 6600, 4, [](CalcSettings& s) { s.SetClubDay1(0x01020304); }, [](const CalcSettings& s) { return s.ClubDay1(); }},
      {"ClubDay2", 6604, 4, [](CalcSettings& s) { s.SetClubDay2(0x01020304); }, [](const CalcSettings& s) { return s.ClubDay2(); }},
      {"ClubKeepOnReport", 6612, 1, [](CalcSettings& s) { s.SetClubKeepOnReport(true); },
       [](const CalcSettings& s) { return s.ClubKeepOnReport(); }},
      {"ClubKeepOnHoliday", 6613, 1, [](CalcSettings& s) { s.SetClubKeepOnHoliday(true); },
       [](const CalcSettings& s) { return s.ClubKeepOnHoliday(); }},
      {"CopyClassTeachers", 6614, 1, [](CalcSettings& s) { s.SetCopyClassTeachers(true); },
       [](const CalcSettings& s) { return s.CopyClassTeachers(); }},
      {"ClubNotOnEmptyDay", 6615, 1, [](CalcSettings& s) { s.SetClubNotOnEmptyDay(true); },
       [](const CalcSettings& s) { return s.ClubNotOnEmptyDay(); }},
      {"ClubMinLessons", 6616, 1, [](CalcSettings& s) { s.SetClubMinLessons(9); },
       [](const CalcSettings& s) { return s.ClubMinLessons(); }},
      {"Hazırlık Matrahı", 696 + 136 + 8, 1, [](CalcSettings& s) { s.SetGuidancePlanningWeight(3); },
       [](const CalcSettings& s) { return s.GuidancePlanningWeight(); }},
  };
  // The last case's offset is 696 + 136 + 8 = 840, one byte. The other cases give their offsets
  // directly.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Value-initialised, so every byte starts at 0 and any nonzero byte comes from the setter.
    OptionRecord o{};
    CalcSettings s(o);
    c.set(s);
    const auto* bytes = reinterpret_cast<const unsigned char*>(&o);
    // For Distribution at 444 with size 4, only bytes 444..447 may change; any other nonzero byte
    // fails with its index.
    for (int i = 0; i < static_cast<int>(sizeof o); ++i) {
      const bool own = i >= c.offset && i < c.offset + c.size;
      if (!own) {
        ASSERT_EQ(bytes[i], 0) << "byte " << i;
      }
    }
    // memcpy fills only the first c.size bytes of raw. A one-byte setting set to 9 thus gives raw
    // == 9 when the low byte comes first, as on a little-endian host.
    int raw = 0;
    std::memcpy(&raw, bytes + c.offset, c.size);
    // A zero here would mean the setter wrote nothing into its own bytes. Boolean setters are
    // written with true, so their byte must be nonzero.
    EXPECT_NE(raw, 0);
    // Boolean getters compare as 0 or 1 against the raw byte.
    EXPECT_EQ(c.get(s), raw);
  }
}

}  // namespace
}  // namespace dersova::test
