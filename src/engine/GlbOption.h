#pragma once
// The three calculation settings dialogs' content: what each loads into its
// controls and how "Tamam" stores them. Every typed number is checked first, so a
// bad entry stores nothing at all.
#include <optional>
#include <string>

#include "engine/Settings.h"

namespace dersova {

// "GENEL AYARLAR".
struct GeneralInput {
  int distribution = kDistributeEvenly;
  bool planningOnFriday = false;
};
GeneralInput LoadGeneral(const OptionRecord& o);
void StoreGeneral(OptionRecord& o, const GeneralInput& in);

// "REHBERLİK AYARLARI". Number fields as typed.
struct GuidanceInput {
  bool onLessonDay = false;
  int shape = kShapeTwo;
  int day1 = 0, day2 = 0;  // 0..4 = Monday..Friday
  bool afterSalary = false;
  bool planningOnFriday = false;
  std::string planningWeight;  // "Hazırlık Matrahı"
  bool keepOnReport = false, keepOnHoliday = false;
  std::string minLessons;
};
GuidanceInput LoadGuidance(const OptionRecord& o);
// The message to show (nothing stored), or nullopt when stored.
std::optional<std::string> StoreGuidance(OptionRecord& o, const GuidanceInput& in);

// "SOSYAL KULÜP AYARLARI".
struct ClubInput {
  int shape = kShapeTwo;
  int day1 = 0, day2 = 0;
  bool keepOnReport = false, keepOnHoliday = false, notOnEmptyDay = false;
  std::string minLessons;
};
ClubInput LoadClub(const OptionRecord& o);
std::optional<std::string> StoreClub(OptionRecord& o, const ClubInput& in);

// The second day choice means something only for "1 + 1 biçiminde ver".
inline bool SecondDayVisible(int shape) { return shape == kShapeOnePlusOne; }

}  // namespace dersova
