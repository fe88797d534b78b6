#pragma once
// Taking a week of lessons from a companion program into the teachers' timesheets,
// and the companion program's teachers into the teacher list.
#include <array>
#include <filesystem>
#include <unordered_map>
#include <vector>

#include "engine/Engine.h"
#include "schedule/PrgRecords.h"
#include "store/ProgCopy.h"

namespace dersova {

namespace fs = std::filesystem;

// What a load did with the teachers of its selection (teacher numbers, list order).
struct LoadReport {
  std::vector<int> matched;    // got the lessons of a companion record
  std::vector<int> unmatched;  // no companion record has their matching key
  std::vector<int> ambiguous;  // share a record's key with other teachers, none of whom is its exact name
};

// The companion record each teacher of the selection (t = 0: every teacher) gets. A
// record goes to one teacher at most: when several teachers of the list share its key,
// to the one whose Name is exactly its PrgName as stored; when none or several are
// exact, to nobody, and the selected ones among them are reported as ambiguous.
struct TeacherMatch {
  TeacherType* teacher;
  const PrgTeacher* record;
};
std::vector<TeacherMatch> MatchCompanionTeachers(TeacherList& list, const std::vector<PrgTeacher>& companion, int t,
                                                 LoadReport& report);

class TTransObj {
 public:
  explicit TTransObj(Engine& e) : e_(e) {}

  fs::path Folder;   // where "teacher.prg" of the program lies
  int FirstDay = 0;  // Monday of the target week (term day)

  // Week w of first day f, as the load form counts it.
  int Week() const { return FirstDay / 7 + 1; }

  // t = 0: every teacher of the list.
  LoadReport LoadWeekProgram(int f, int t);
  // Writes the matched companion teacher's lessons into teacher t's week.
  LoadReport LoadTeacherWeek(int t);
  // Week entry and the chosen definitions of the previous week, for week w > 1. A slot
  // that this object's load wrote with definition k keeps its hours of k.
  void CopyPreviousWeek(int t);
  // The class-teacher week (30 lesson hours set by the workspace) carried over.
  void CopyClassTeacherWeek(int t);
  // Companion teachers into the teacher list, then the term is saved. A companion
  // teacher whose matching key is a teacher's of the list is that teacher (one record
  // each, the exact name first) and gives it its identity number when it has one; the
  // others are appended. A list without room for all throws ListFullError and changes
  // nothing. Returns the number appended.
  int TransferTeachers(const fs::path& programFolder);
  // The term copy's operations, kept in one place with it.
  void ClearAllTimesheets() { dersova::ClearAllTimesheets(e_.io); }
  ImportTeachersResult ImportTeachers(const fs::path& folder) { return dersova::ImportTeachers(e_.io, folder); }
  ImportOptionsResult ImportOptions(const fs::path& folder) { return dersova::ImportOptions(e_.io, folder); }

  // The companion teachers of the folder's "teacher.prg" (empty when it cannot be opened).
  static std::vector<PrgTeacher> ReadCompanionTeachers(const fs::path& folder);

 private:
  void ApplyWeek(TeacherType& t, const PrgTeacher& p);
  Engine& e_;
  // Per teacher number: the definition the load wrote at (weekday, period), 0 = none.
  std::unordered_map<int, std::array<std::array<Byte, kPrgPeriods>, kPrgDays>> written_;
};

// The pay definition a slot's link L goes to for teacher t (0 = not written).
int MapSlotLink(const TeacherType& t, int L, bool contractGuidanceAsLesson);

}  // namespace dersova
