#pragma once
// Starting a term from another one: its teachers and options are taken over and
// every timesheet of the open term is emptied. Used by the term copy and by the
// lesson-program loader.
#include <filesystem>
#include <string>

#include "store/TermStore.h"

namespace dersova {

namespace fs = std::filesystem;

// Every day entry of every teacher (days 1..420: the two day bytes and all bytes of the
// 18 hour entries) becomes 0. Week settings, locks, pay codes and switches stay.
void ClearAllTimesheets(TIOObj& io);

struct ImportTeachersResult {
  bool opened = false;  // the folder has a teacher file
  int added = 0;        // teachers appended
  int sameName = 0;     // skipped: the teacher was in the open term already
  int renumbered = 0;   // appended with a new No, as their own was in use
};

// Appends the teachers of another term folder's teacher file, with all their contents,
// except those that are a teacher of the open term already: the same Name (compared
// exactly) and no other identity number (Id, when both are filled); each teacher of the
// open term stands for one record at most. Same-named records of the file are different
// people and all come. A number already in use is replaced by the lowest free one;
// positions (RecNo) are 1..n in list order afterwards. When the list cannot take them
// all, throws ListFullError and changes nothing; a missing teacher file changes nothing.
// Without timesheets the records come with an empty timesheet (Dy all zero).
ImportTeachersResult ImportTeachers(TIOObj& io, const fs::path& folder, bool timesheets = true);
// The message of a list that cannot take toAdd more teachers (nobody was added).
std::string TeacherListFullText(int inList, int toAdd);

enum class ImportOptionsResult {
  Copied,    // the options are those of the folder and option.fr2 was written
  NoFile,    // the folder has no option file: the options stay
  TooShort,  // the file is shorter than one record: the options stay
};

// Reads the single option record of another term folder into the term's options and
// writes the term's option file at once.
ImportOptionsResult ImportOptions(TIOObj& io, const fs::path& folder);

// Turkish sentence for a result that the user should hear about; empty otherwise.
std::string ImportOptionsMessage(ImportOptionsResult r, const fs::path& folder);

}  // namespace dersova
