#pragma once
// A FET timetable made into an applied program: the companion set of eight files,
// written into a staging folder under "tmp" and packed as "<name>.rar" in the term
// folder, so that the program editor, "PROGRAM AL" and load-program take it as they
// take any other. One routine for "FET'ten Al" and for dersova-cli import-fet.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "schedule/FetTimetable.h"
#include "schedule/PrmObj.h"
#include "store/TermStore.h"

namespace dersova {

namespace fs = std::filesystem;

struct FetImportResult {
  std::string program;  // "<name>.rar"
  int teachers = 0;
  int lessons = 0;
  int teacherSlots = 0;  // teacher hours placed (what a week load writes)
  int unplaced = 0;  // hours FET left unplaced
  int matched = 0;                     // FET teachers that carry the name of a teacher of the term
  std::vector<std::string> unmatched;  // FET names (trimmed) that match no teacher of the term
  std::vector<std::string> ambiguous;  // FET names that match several teachers of the term
};

// The names FET's teachers get in the program. Each is looked up among the term's
// teachers by FoldedTeacherKey: where exactly one teacher matches (of several, the one
// whose name is the FET name itself), the program carries that teacher's own Name, so
// the week load places it whatever case, marks or spaces FET has; else the FET name
// trimmed, its white space collapsed, upper-cased. Refuses (FetRefusal) FET teachers
// whose names fold to one key as the record holds them (naming them: the school renames
// one in FET), and a name longer than the record holds.
struct FetTeacherNames {
  std::vector<std::string> names;  // per FET teacher, in FET's order
  int matched = 0;
  std::vector<std::string> unmatched, ambiguous;
};
FetTeacherNames NameFetTeachers(const std::vector<std::string>& fetTeachers, const TeacherList& term);

// Reads the FET timetable of the folder and stores it as the applied program
// "<name>.rar". Refuses (FetRefusal, nothing written) a name that cannot be a file
// name, an existing program unless replace, more than 7 days or 18 hours, what
// NameFetTeachers and ReadFetTimetable refuse. The staging files are gone when it returns.
FetImportResult ImportFetTimetable(const TIOObj& io, const fs::path& folder, const std::string& name, bool replace);

// Builds the companion set in memory, teacher i named teacherNames[i] (exposed for the tests).
void BuildFetProgram(const FetTimetable& t, const std::vector<std::string>& teacherNames,
                     const std::map<std::string, int>& links, TPrmObj& prm);

// True when "<name>.rar" is in the term folder.
bool AppliedProgramExists(const TIOObj& io, const std::string& name);

// The pay link of a subject the school has not set: guidance ("REHBERLİK") 2, social
// club ("KULÜP") 0, since the engine gives club hours by the week's switch; else 1.
int DefaultSubjectLink(const std::string& subject);

// The subjects' links the school set in the program editor, kept in the term folder
// ("fetders.fr2"), by the subject name as the lesson record holds it.
std::map<std::string, int> ReadSubjectLinks(const TIOObj& io);
void WriteSubjectLinks(const TIOObj& io, const std::map<std::string, int>& links);

// True when the set in the folder was made from a FET timetable.
bool IsFetSet(const fs::path& folder);
// The program editor closes on a FET set: a lesson whose link was changed gives its
// link to every lesson of the same subject, and the term remembers it for the next
// import. prm holds the edited set; the folder still holds the set as it was opened.
void CarrySubjectLinks(const TIOObj& io, TPrmObj& prm);

}  // namespace dersova
