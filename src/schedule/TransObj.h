#pragma once
// Taking a week of lessons from a companion program into the teachers' timesheets,
// and the companion program's teachers into the teacher list.
#include <filesystem>
#include <vector>

#include "engine/Engine.h"
#include "schedule/PrgRecords.h"
#include "store/ProgCopy.h"

namespace dersova {

namespace fs = std::filesystem;

class TTransObj {
 public:
  explicit TTransObj(Engine& e) : e_(e) {}

  fs::path Folder;   // where "teacher.prg" of the program lies
  int FirstDay = 0;  // Monday of the target week (term day)

  // Week w of first day f, as the load form counts it.
  int Week() const { return FirstDay / 7 + 1; }

  // t = 0: every teacher of the list.
  void LoadWeekProgram(int f, int t);
  // Writes the matched companion teacher's lessons into teacher t's week.
  void LoadTeacherWeek(int t);
  // Week entry and the chosen definitions of the previous week, for week w > 1.
  void CopyPreviousWeek(int t);
  // The class-teacher week (30 lesson hours set by the workspace) carried over.
  void CopyClassTeacherWeek(int t);
  // Companion teachers into the teacher list (new ones appended, known ones get their
  // identity number), then the term is saved. Returns the number appended.
  int TransferTeachers(const fs::path& programFolder);
  // The term copy's operations, kept in one place with it.
  void ClearAllTimesheets() { dersova::ClearAllTimesheets(e_.io); }
  ImportTeachersResult ImportTeachers(const fs::path& folder) { return dersova::ImportTeachers(e_.io, folder); }
  ImportOptionsResult ImportOptions(const fs::path& folder) { return dersova::ImportOptions(e_.io, folder); }

  // The companion teachers of the folder's "teacher.prg" (empty when it cannot be opened).
  static std::vector<PrgTeacher> ReadCompanionTeachers(const fs::path& folder);

 private:
  void ApplyWeek(TeacherType& t, const PrgTeacher& p) const;
  Engine& e_;
};

// The pay definition a slot's link L goes to for teacher t (0 = not written).
int MapSlotLink(const TeacherType& t, int L, bool contractGuidanceAsLesson);

}  // namespace dersova
