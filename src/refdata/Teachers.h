#pragma once
// The teacher list as the teacher forms use it: add, edit, reorder, search,
// identity numbers from the previous school year, and the forms' enabling rules.
#include <string>
#include <string_view>
#include <vector>

#include "store/TableView.h"
#include "store/TermStore.h"

namespace dersova {

// Shown when all 2000 teacher numbers are in use.
extern const char* const kTeacherListFullText;
// Confirmation text of "Sil" in the teacher and term lists.
extern const char* const kDeleteRecordText;

// Appends a teacher with the defaults of a new record. Returns its No, or 0 when
// every number 1..2000 is taken (nothing is added then).
int AddTeacher(TeacherList& list, std::string_view name, std::string_view branch);

// Exchanges the positions of two teachers and re-sorts the list by position.
void SwapOrder(TeacherList& list, int noA, int noB);

// Moves a teacher one place up (-1) or down (+1). False when it is already first
// (up) or last (down), or unknown; the list is unchanged then.
bool MoveTeacher(TeacherList& list, int no, int direction);

// Fields of the edit form "ÖĞRETMENLER [DÜZELT]".
struct TeacherFields {
  std::string name, branch, id, okul;
};
TeacherFields ReadTeacherFields(const TeacherType& t);
// Writes the four fields back, each cut to its width (30, 40, 20, 10).
void WriteTeacherFields(TeacherType& t, const TeacherFields& f);

// Copies Id and okul (when not empty) from the first teacher of the same name in
// the previous school year's teacher file. Returns the number of teachers that
// changed, or -1 when that file could not be opened (nothing changes then).
// Saves the term's files when the file was read.
int TakeIdentityNumbers(TIOObj& io);

// The teacher numbers in list order (the row list of the forms).
std::vector<int> TeacherRows(const TeacherList& list);
// Grid row (1-based) of a teacher, 0 when not in the list.
int RowOfTeacher(const TeacherList& list, int no);
// Row selected by a search text: the row of the first name that begins with it,
// 0 when none (the selection then stays).
int SearchRow(const TeacherList& list, std::string_view text);

// Enabling rules of the form "ÖĞRETMENLER".
struct TeacherButtons {
  bool save = false;   // "Kaydet", F4
  bool edit = false;   // "Düzelt", Enter
  bool remove = false; // "Sil", F7
  bool up = false, down = false;
};
TeacherButtons TeacherButtonState(const TeacherList& list, std::string_view nameField);
// "Kaydet" needs a name that no teacher has yet.
bool CanSaveTeacher(const TeacherList& list, std::string_view name);
// "Tamam" of "ÖĞRETMENLER [DÜZELT]" needs a name: blanks alone are none.
bool CanKeepTeacherName(std::string_view name);

// Opening the teacher form with an empty list starts the term over: the options
// go back to their defaults (in memory only). True when they were reset.
bool ResetOptionsForEmptyList(TIOObj& io);
// True when that reset would change settings the user may want to keep: the list is
// empty and the options are not their defaults (after "Bütün Dosyaları Sil", which
// keeps the settings, or after deleting every teacher). The form asks first.
bool EmptyListResetLosesSettings(const TIOObj& io);
inline constexpr const char* kResetOptionsQuestion =
    "Öğretmen listesi boş. Dönemin bütün ayarları (ek ders tanımları, KBS kodları, matrahlar, "
    "devamsızlık türleri, başlıklar, imzalar) varsayılan değerlerine döndürülecek. Devam edilsin mi?";

// The six columns of the teacher grid and their widths.
constexpr int kTeacherGridColumns = 6;
extern const int kTeacherGridWidths[kTeacherGridColumns];
// A view of kind 3 over the whole list: row number, branch, name, status, id, school.
void FillTeacherView(TViewObj& v, const TeacherList& list);

}  // namespace dersova
