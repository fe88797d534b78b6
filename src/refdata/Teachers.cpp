/*
 * Operations on the teacher list that the teacher forms use. Order is kept in each record's RecNo:
 * AddTeacher renumbers after every append, and SwapOrder exchanges two RecNo values and re-sorts.
 * Grid rows come from list order through RowOfTeacher. TakeIdentityNumbers streams the previous
 * term's teacher file through one buffer into a map by name, then copies the identity fields into
 * the current list and saves. FillTeacherView turns the list into the grid's 1-based row array.
 */
#include "refdata/Teachers.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "store/FileIo.h"
#include "store/OptionDefaults.h"

namespace dersova {

const char* const kTeacherListFullText =
    "Öğretmen listesi dolu: en fazla 2000 öğretmen kaydedilebilir. Yeni öğretmen eklemek için önce "
    "kullanılmayan bir öğretmeni silin.";
const char* const kDeleteRecordText = "Bu kayıt silinecek !";

const int kTeacherGridWidths[kTeacherGridColumns] = {30, 120, 160, 90, 120, 70};

int AddTeacher(TeacherList& list, std::string_view name, std::string_view branch) {
  if (list.Count() >= kMaxRecords) return 0;
  // The record starts uninitialized and NewRecord fills it; when NewRecord leaves No at 0, t is
  // dropped and nothing is appended.
  auto t = std::make_unique_for_overwrite<TeacherType>();
  NewRecord(list, *t);
  if (t->No == 0) return 0;
  t->Name.Set(name);
  t->Branch.Set(branch);
  const int no = list.AddOwned(std::move(t)).No;
  // Positions stay 1..n in list order, also after a list whose positions repeat: two
  // teachers of one position would swap unrelated teachers when one is moved.
  list.Renumber();
  return no;
}

void SwapOrder(TeacherList& list, int noA, int noB) {
  TeacherType* a = list.Find(noA);
  TeacherType* b = list.Find(noB);
  // Unknown numbers, or the same teacher given twice, leave the order unchanged.
  if (!a || !b || a == b) return;
  std::swap(a->RecNo, b->RecNo);
  SortByRecNo(list);
}

bool MoveTeacher(TeacherList& list, int no, int direction) {
  const int row = RowOfTeacher(list, no);
  if (row == 0 || (direction != -1 && direction != 1)) return false;
  const int other = row + direction;
  if (other < 1 || other > list.Count()) return false;
  // list[other - 1] is the teacher on row other; e.g. moving row 3 up swaps with the teacher at
  // index 1.
  SwapOrder(list, no, list[other - 1].No);
  return true;
}

TeacherFields ReadTeacherFields(const TeacherType& t) {
  return {t.Name.Get(), t.Branch.Get(), t.Id.Get(), t.okul.Get()};
}

void WriteTeacherFields(TeacherType& t, const TeacherFields& f) {
  t.Name.Set(f.name);
  t.Branch.Set(f.branch);
  t.Id.Set(f.id);
  t.okul.Set(f.okul);
}

int TakeIdentityNumbers(TIOObj& io) {
  // Only the leading fields are needed; one buffer serves every record, so even
  // a full previous year (2000 records of 282 KB) is read in constant memory.
  struct Found {
    std::string id, okul;
  };
  std::unordered_map<std::string, Found> byName;
  // Each record read overwrites the buffer before the second callback reads its Name, Id and okul.
  auto buffer = std::make_unique_for_overwrite<TeacherType>();
  const bool opened = ReadRecords(
      io.PreviousTermFolder() / "teacher.fr2", sizeof(TeacherType), [&]() -> void* { return buffer.get(); },
      [&]() {
        // The first record of a name wins.
        byName.try_emplace(std::string(buffer->Name.Raw()),
                           Found{std::string(buffer->Id.Raw()), std::string(buffer->okul.Raw())});
      });
  // When the file cannot be opened, the current list has not been touched and nothing is saved.
  if (!opened) return -1;

  int changed = 0;
  for (auto& t : io.Teachers) {
    auto it = byName.find(std::string(t->Name.Raw()));
    if (it == byName.end()) continue;
    bool any = false;
    // An empty previous Id never blanks the current one, and an equal Id does not count as a
    // change.
    if (!it->second.id.empty() && it->second.id != t->Id.Raw()) {
      t->Id.SetRaw(it->second.id);
      any = true;
    }
    if (!it->second.okul.empty() && it->second.okul != t->okul.Raw()) {
      t->okul.SetRaw(it->second.okul);
      any = true;
    }
    // A teacher counts once even when both fields changed.
    if (any) ++changed;
  }
  io.SaveAll();
  return changed;
}

std::vector<int> TeacherRows(const TeacherList& list) {
  std::vector<int> rows;
  rows.reserve(static_cast<size_t>(list.Count()));
  for (const auto& t : list) rows.push_back(t->No);
  return rows;
}

int RowOfTeacher(const TeacherList& list, int no) {
  // An unknown number returns 0 here, before the list is scanned.
  if (!list.Contains(no)) return 0;
  for (int i = 0; i < list.Count(); ++i)
    if (list[i].No == no) return i + 1;
  return 0;
}

int SearchRow(const TeacherList& list, std::string_view text) {
  // An empty text is answered with 0 before any lookup.
  if (text.empty()) return 0;
  return RowOfTeacher(list, FindTeacherByPrefix(list, text));
}

bool CanSaveTeacher(const TeacherList& list, std::string_view name) {
  return !name.empty() && FindTeacherByName(list, name) == 0;
}

// A name passes when it holds at least one non-blank character: "" and "   " both fail.
bool CanKeepTeacherName(std::string_view name) { return name.find_first_not_of(' ') != std::string_view::npos; }

TeacherButtons TeacherButtonState(const TeacherList& list, std::string_view nameField) {
  TeacherButtons b;
  b.save = CanSaveTeacher(list, nameField);
  // Edit and delete need one teacher; moving needs two.
  b.edit = b.remove = list.Count() >= 1;
  b.up = b.down = list.Count() >= 2;
  return b;
}

bool ResetOptionsForEmptyList(TIOObj& io) {
  if (!io.Teachers.Empty()) return false;
  SetOptionDefaults(io.Options);
  return true;
}

bool EmptyListResetLosesSettings(const TIOObj& io) {
  if (!io.Teachers.Empty()) return false;
  // The defaults go into a copy, so io.Options stays as it is; the two records are then compared
  // byte for byte.
  OptionRecord defaults = io.Options;
  SetOptionDefaults(defaults);
  return std::memcmp(&defaults, &io.Options, sizeof defaults) != 0;
}

void FillTeacherView(TViewObj& v, const TeacherList& list) {
  v = TViewObj{};
  v.ViewKind = kViewTeachers;
  v.Headers = HeaderSet(kViewTeachers);
  const int kinds[kTeacherGridColumns] = {0, 1, 2, 4, 7, 9};
  for (int c = 0; c < kTeacherGridColumns; ++c) v.ColKinds[c] = kinds[c];
  v.RowCount = list.Count();
  // Rows is 1-based: Rows[1] holds the No of the first teacher in list order.
  for (int i = 0; i < list.Count(); ++i) v.Rows[i + 1] = list[i].No;
}

}  // namespace dersova
