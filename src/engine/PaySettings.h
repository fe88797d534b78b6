#pragma once
// Editing the pay definitions of the term and the teachers' weekly pay settings.
// Changes are made in memory; the weekly calculation picks them up next time.
#include <bitset>
#include <optional>
#include <string>
#include <vector>

#include "store/Lists.h"
#include "store/Records.h"

namespace dersova {

enum class ListSwitch { Satir, Toplam, Program };
void ToggleListSwitch(OptionRecord& o, int f, ListSwitch column);

enum class DefKind { Lesson, Total, Calculated };
// Definitions 1..20 and 30 keep their kind.
bool KindChangeable(int f);
// The kind a definition shows: total, else calculated, else lesson.
DefKind ShownKind(const PayDefEntry& e);

struct DefinitionInput {
  DefKind kind = DefKind::Lesson;
  std::string longName, shortName, abbrev, kbsCode;
  std::string matrah;  // as typed
  int weekday = 0;     // 0 "Farketmez", 1..5 Monday..Friday
};

// Checks the typed Matrah (a whole number 0..255) before anything is stored, so a
// bad entry changes nothing. Returns the message to show, or nullopt when stored.
std::optional<std::string> SetDefinition(OptionRecord& o, int f, const DefinitionInput& in);
// Message for a one-byte number field ("Matrah", minimum lessons...), or nullopt when valid.
std::optional<std::string> CheckByteField(const std::string& fieldName, const std::string& text);

void ResetDefinition(OptionRecord& o, int f);
void AddMember(OptionRecord& o, int total, int f);
void RemoveMember(OptionRecord& o, int total, int f);
// Definitions a total may add up (every definition that is not a total), and its members.
std::vector<int> TotalCandidates(const OptionRecord& o);
std::vector<int> TotalMembers(const OptionRecord& o, int total);

enum class WeekField { SalaryHours, PlanningDivisor, MaxPaid, SocialClub };

// The state of one opening of the teacher settings dialog.
struct TeacherSettingsSession {
  int mode = 2;  // 1 from the teacher list, 2 from the workspace
  int week = 1;  // the current week
  std::bitset<kMaxRecords + 1> changed;  // by teacher No

  void SetWeekValue(TeacherType& t, WeekField field, int n);
  // Copies week `week` of every changed teacher to weeks from..60 (except itself).
  void ApplyToFollowingWeeks(TeacherList& teachers, int from) const;
};

int WeekValue(const TeacherType& t, int w, WeekField field);
void SetStatus(TeacherType& t, int status);
void GiveClubToAll(TeacherList& teachers, int w);
void RemoveClubFromAll(TeacherList& teachers, int w);

// Calculated definitions 4, 5, 6, 8 and the teacher field holding each one's receiver.
constexpr int kCalculatedDefs[4] = {4, 5, 6, 8};
int Receiver(const TeacherType& t, int c);
// Receivers on offer for a calculated definition: itself and the calculated ones of 21..29.
std::vector<int> ReceiverOptions(const OptionRecord& o);
// False (and nothing changes) when r is not offered for c.
bool SetReceiver(TeacherType& t, const OptionRecord& o, int c, int r);
void ResetReceiver(TeacherType& t, int c);

// Run on every activation of the main window: a SumDay of 1 on definition 1
// clears the report weekday of all definitions.
void NormaliseSumDay(OptionRecord& o);

}  // namespace dersova
