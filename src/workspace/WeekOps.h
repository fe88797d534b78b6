#pragma once
// Operations on a day or a week of one teacher or of all teachers: extra hours of
// a duty, week copy and clear, day locks, manual weeks and holidays. Callers run
// the recalculation the workspace prescribes after each.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"

namespace dersova {

// Teacher numbers a command acts on: the one teacher, or every teacher in list
// order for t = 0.
std::vector<int> TeachersFor(const Engine& e, int t);

// "Güne Ver": the last hour holding f gets n (n = 0 clears that hour); without
// one, the last empty hour (hour 18 when none is empty).
void GiveToDay(Engine& e, int t, int day, int f, int n);
// "Haftaya Dağıt": n hours of f shared over Monday..Friday of day's week, each
// day's share in one hour entry.
void SpreadOverWeek(Engine& e, int t, int day, int f, int n);
// Shares of Monday..Friday that SpreadOverWeek gives for n hours.
std::array<int, 5> SpreadShares(int n);

// The last "Ek Ders Ver" choice, repeated by Enter on a day of the workspace.
struct LastExtraHours {
  int f = 0;
  int n = 0;
  bool week = false;
  bool Usable() const { return f > 0 && n > 0; }
};
// Repeats the choice on day; false when there is nothing to repeat.
bool RepeatExtraHours(Engine& e, const LastExtraHours& last, int t, int day);

void CopyWeek(Engine& e, int t, int sourceMonday, int targetMonday, const std::vector<int>& listed);
void ClearWeek(Engine& e, int t, int monday);
void LockDays(Engine& e, int t, int day, bool on);
void SetWeekManual(Engine& e, int t, int week);
void SetWeekAutomatic(Engine& e, int t, int week);

struct HolidayInput {
  int day = 0;
  bool fullDay = true;
  std::array<bool, kDayHours> hours{};  // used for a half day
  std::array<Byte, kPayDefs> paid{};    // per definition: 1 stays paid on the holiday
  bool halfForManagers = false;
  bool deduct = true;  // "Sözleşmelilerden Kesinti Yap"
  std::string name;
};
// Creates the holiday record, writes the holiday file and gives the holiday to
// every teacher. Returns the new number, or the message that refused it.
struct HolidayOutcome {
  int no = 0;
  std::string error;
};
HolidayOutcome GiveHoliday(Engine& e, const HolidayInput& in);

// Lists the week dialogs show.
// "EK DERS VER": lesson definitions 7..30 that are not "Kullanıcı Tanımlı".
std::vector<int> ExtraHoursChoices(const OptionRecord& o);
// "HAFTA KOPYALA": lesson definitions with hours in the source week and none in the target week.
std::vector<int> CopyWeekChoices(Engine& e, int t, int sourceMonday, int targetMonday);
// "HAFTA TEMİZLE": lesson definitions with hours in the week.
std::vector<int> ClearWeekChoices(Engine& e, int t, int monday);
// "TATİL VER": definitions that are neither totals nor calculated.
std::vector<int> HolidayChoices(const OptionRecord& o);
// Source week of "HAFTA KOPYALA": the week before the target (day 1 in the first week).
int DefaultCopySource(int targetMonday);
bool CanMoveSourceBack(int sourceMonday);
bool CanMoveSourceForward(int sourceMonday);

}  // namespace dersova
