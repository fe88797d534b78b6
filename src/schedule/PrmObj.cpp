/*
 * Reads the five changeable set files into indexed tables, derives each teacher slot's pay link,
 * and carries out the editor's hand placement. Place and Unplace keep four things in step: the
 * common's counters and block runs, and the class, teacher and room grids it lists. Members
 * missing from their tables are skipped. Adjacency for blocks is read from the main class's grid
 * only. SlotPayLink must be derived from Slots before writing; WriteAll does this, and Place calls
 * Recompute itself.
 */
#include "schedule/PrmObj.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "archive/BackObj.h"
#include "store/FileIo.h"

namespace dersova {

namespace {

// Records are copied through one buffer into Items. The index is rebuilt afterwards, so Find never
// sees a stale position.
template <typename T>
void ReadTable(const fs::path& folder, const char* name, PrgTable<T>& table) {
  table.Clear();
  T buffer;
  // A file of another program: a short last record is left out, never read past.
  try {
    ReadRecords(CaselessPath(folder, name), sizeof(T), [&]() -> void* { return &buffer; },
                [&] { table.Items.push_back(buffer); });
  } catch (const IoError&) {
    // A set file that cannot be read counts as empty, as a missing one does.
    table.Items.clear();
  }
  // Also runs after a read failure, which leaves both the list and the index empty.
  table.RebuildIndex();
}

// Writes the records' raw bytes in list order, so every unnamed byte goes back as it was read. An
// empty table writes an empty file.
template <typename T>
void WriteTable(const fs::path& folder, const char* name, const PrgTable<T>& table) {
  WriteFileAtomic(CaselessPath(folder, name),
                  std::string_view(reinterpret_cast<const char*>(table.Items.data()), table.Items.size() * sizeof(T)));
}

bool ValidDay(int d) { return d >= 1 && d <= kPrgDays; }
bool ValidPeriod(int p) { return p >= 1 && p <= kPrgPeriods; }
int ClampPeriod(int p) { return std::clamp(p, 1, kPrgPeriods); }
// Counters of a damaged file may sit at the ends of their range: wrap, never overflow.
void Bump(Integer& x, int delta) { x = static_cast<Integer>(static_cast<std::uint32_t>(x) + static_cast<std::uint32_t>(delta)); }
// Hours still to place, for example 4 required and 1 placed gives 3. An over-placed common gives a
// negative value, which lowers any sum. The long long keeps the subtraction from overflowing.
long long Open(const PrgCommon& c) { return static_cast<long long>(c.RequiredHours) - c.PlacedHours; }
// Sums over many commons can pass the int range; they are clamped to it.
int ClampInt(long long v) { return static_cast<int>(std::clamp<long long>(v, INT32_MIN, INT32_MAX)); }

// Sets start and length of the hours first..last of day d (clamped to the day).
void SetBlock(PrgCommon& c, int d, int first, int last, int start, int length) {
  // Only periods 1..18 are written, so first 0 and last 20 cover 1..18. When first > last, nothing
  // is written.
  for (int q = std::max(first, 1); q <= std::min(last, kPrgPeriods); ++q) {
    c.BlockDay[d - 1][q - 1] = d;
    c.BlockStart[d - 1][q - 1] = start;
    c.BlockLength[d - 1][q - 1] = length;
  }
}

}  // namespace

// 5 gives "05", 12 gives "12", and a negative n keeps no leading zero.
std::string ProgramFolderName(int n) {
  std::string s = std::to_string(n);
  if (n >= 0 && n < 10) s = "0" + s;
  return s;
}

std::string LoadText(int n, int m) {
  if (n != 0 && m != 0) return std::to_string(n) + " ders  +  " + std::to_string(m) + " rehberlik";
  if (n != 0) return std::to_string(n) + "  ders";
  if (m != 0) return std::to_string(m) + " rehberlik";
  return "";
}

// Read from the companion root, not from the set folder.
void TPrmObj::ReadPrograms() { ReadTable(CompanionRoot, "prog.prg", Programs); }

void TPrmObj::ReadAll() {
  ReadTable(Folder, "lesson.prg", Lessons);
  ReadTable(Folder, "clss.prg", Classes);
  ReadTable(Folder, "room.prg", Rooms);
  ReadTable(Folder, "teacher.prg", Teachers);
  ReadTable(Folder, "common.prg", Commons);
}

const PrgLesson* TPrmObj::LessonOf(int c) const {
  const PrgCommon* common = Commons.Find(c);
  return common ? Lessons.Find(common->CommonLesson) : nullptr;
}

// The link is looked up once per common number. Only the record Find returns for a number is used,
// so a duplicate number takes the first record's lesson.
void TPrmObj::Recompute() {
  // One lookup per common, not per slot: a 500-teacher set has 63000 slots.
  std::vector<Integer> linkOf(kMaxRecords + 1, 0);
  for (const PrgCommon& c : Commons.Items)
    if (c.CommonNo >= 1 && c.CommonNo <= kMaxRecords && Commons.Find(c.CommonNo) == &c)
      if (const PrgLesson* l = Lessons.Find(c.CommonLesson)) linkOf[c.CommonNo] = l->PayLink;
  for (PrgTeacher& t : Teachers.Items)
    for (int d = 0; d < kPrgDays; ++d)
      for (int p = 0; p < kPrgPeriods; ++p) {
        const int c = t.Slots[d][p];
        if (c <= 0) continue;
        // A slot whose common is out of range, unknown, or has no lesson gets link 0.
        t.SlotPayLink[d][p] = c <= kMaxRecords ? linkOf[c] : 0;
        // Only occupied slots are touched; an emptied slot's link and value are cleared by
        // Unplace.
        t.SlotValue[d][p] = 1;
      }
}

void TPrmObj::WriteAll() {
  Recompute();
  WriteFiles();
}

void TPrmObj::WritePrograms() { WriteTable(CompanionRoot, "prog.prg", Programs); }

void TPrmObj::WriteFiles() {
  WriteTable(Folder, "lesson.prg", Lessons);
  WriteTable(Folder, "clss.prg", Classes);
  WriteTable(Folder, "room.prg", Rooms);
  WriteTable(Folder, "teacher.prg", Teachers);
  WriteTable(Folder, "common.prg", Commons);
}

// True when any lesson has pay link 2.
bool TPrmObj::HasGuidanceLesson() const {
  return std::any_of(Lessons.Items.begin(), Lessons.Items.end(), [](const PrgLesson& l) { return l.PayLink == 2; });
}

// Counts occupied slots whose common's lesson has link k. It goes through LessonOf rather than
// SlotPayLink, so the result holds even before Recompute runs.
int TPrmObj::LinkCount(const PrgTeacher& t, int k) const {
  int n = 0;
  for (int d = 0; d < kPrgDays; ++d)
    for (int p = 0; p < kPrgPeriods; ++p)
      if (t.Slots[d][p] > 0)
        if (const PrgLesson* l = LessonOf(t.Slots[d][p]); l && l->PayLink == k) ++n;
  return n;
}

std::string TPrmObj::TeacherLoadText(const PrgTeacher& t) const { return LoadText(LinkCount(t, 1), LinkCount(t, 2)); }

// Total of open hours over all commons; an over-placed common offsets the others.
int TPrmObj::Unplaced() const {
  long long n = 0;
  for (const PrgCommon& c : Commons.Items) n += Open(c);
  return ClampInt(n);
}

// Looks only at the first NumTeachers entries, so entries beyond the clamped count never match.
bool TPrmObj::HasTeacher(const PrgCommon& c, int teacherNo) {
  for (int i = 0; i < c.NumTeachers(); ++i)
    if (c.Teachers[i] == teacherNo) return true;
  return false;
}

int TPrmObj::UnplacedOf(int teacherNo) const {
  long long n = 0;
  for (const PrgCommon& c : Commons.Items)
    if (HasTeacher(c, teacherNo)) n += Open(c);
  return ClampInt(n);
}

// Busy means any common at that hour, c's own placements included.
bool TPrmObj::MainClassBusy(int d, int p, int c) const {
  const PrgCommon* common = Commons.Find(c);
  if (!common || !ValidDay(d) || !ValidPeriod(p)) return false;
  const PrgClass* k = Classes.Find(common->MainClass());
  return k && k->ClassSlots[d - 1][p - 1] != 0;
}

// False when c is full, or any of its known teachers, classes or rooms already has a common at (d,
// p), or p lies outside the day's window. For example, with FirstPeriod 2 and LastPeriod 6, p = 7
// is refused.
bool TPrmObj::CanPlace(int d, int p, int c) const {
  const PrgCommon* common = Commons.Find(c);
  if (!common || !ValidDay(d) || !ValidPeriod(p)) return false;
  if (common->PlacedHours >= common->RequiredHours) return false;
  for (int i = 0; i < common->NumTeachers(); ++i)
    if (const PrgTeacher* t = Teachers.Find(common->Teachers[i]); t && t->Slots[d - 1][p - 1] != 0) return false;
  for (int i = 0; i < common->NumClasses(); ++i)
    if (const PrgClass* k = Classes.Find(common->Classes[i]); k && k->ClassSlots[d - 1][p - 1] != 0) return false;
  for (int i = 0; i < common->NumRooms(); ++i)
    if (const PrgRoom* r = Rooms.Find(common->Rooms[i]); r && r->RoomSlots[d - 1][p - 1] != 0) return false;
  return common->FirstPeriod[d - 1] <= p && p <= common->LastPeriod[d - 1];
}

// Place does not call CanPlace; it overwrites any common already at (d, p) in each listed grid, so
// callers check first.
void TPrmObj::Place(int d, int p, int c) {
  PrgCommon* common = Commons.Find(c);
  if (!common || !ValidDay(d) || !ValidPeriod(p)) return;
  Bump(common->PlacedHours, 1);
  Bump(common->CommonDayPlaced[d - 1], 1);
  for (int i = 0; i < common->NumClasses(); ++i)
    if (PrgClass* k = Classes.Find(common->Classes[i])) {
      k->ClassSlots[d - 1][p - 1] = c;
      Bump(k->ClassPlaced, 1);
    }
  for (int i = 0; i < common->NumTeachers(); ++i)
    if (PrgTeacher* t = Teachers.Find(common->Teachers[i])) {
      t->Slots[d - 1][p - 1] = c;
      t->DayPlaced[d - 1] += 1;
      t->TotalPlaced += 1;
    }
  for (int i = 0; i < common->NumRooms(); ++i)
    if (PrgRoom* r = Rooms.Find(common->Rooms[i])) {
      r->RoomSlots[d - 1][p - 1] = c;
      Bump(r->RoomPlaced, 1);
    }

  // Blocks: a placed hour joins the same common's hours right before and after it.
  const PrgClass* main = Classes.Find(common->MainClass());
  // Only called after the grids are set, so hour p itself already holds c.
  auto mainHolds = [&](int q) { return main && ValidPeriod(q) && main->ClassSlots[d - 1][q - 1] == c; };
  // The hour starts as a one-hour block, then joins its neighbours.
  SetBlock(*common, d, p, p, p, 1);
  // Joins the block ending at p-1. If hours 3..4 hold start 3 and length 2, placing 5 writes start
  // 3 and length 3 over hours 3..5.
  if (p >= 2 && mainHolds(p - 1)) {
    const int s = ClampPeriod(common->BlockStart[d - 1][p - 2]);
    const int l = std::clamp<int>(common->BlockLength[d - 1][p - 2], 0, kPrgPeriods);
    SetBlock(*common, d, s, s + l, s, l + 1);
  }
  // Joins the block starting at p+1. Its start is taken from p, which already includes any left
  // join. With 2..3 (start 2, length 2) and 4..5 (length 2), hours 2..5 get start 2 and length 4.
  if (p <= 17 && mainHolds(p + 1)) {
    const int s = ClampPeriod(common->BlockStart[d - 1][p - 1]);
    const int L = std::clamp<int>(common->BlockLength[d - 1][p - 1], 0, kPrgPeriods) +
                  std::clamp<int>(common->BlockLength[d - 1][p], 0, kPrgPeriods);
    SetBlock(*common, d, s, s + L - 1, s, L);
  }
  // Recompute fills SlotPayLink and SlotValue of the new slot for every listed teacher.
  Recompute();
}

// Unplace does not check that c is really at (d, p); counters drop regardless.
void TPrmObj::Unplace(int d, int p, int c) {
  PrgCommon* common = Commons.Find(c);
  if (!common || !ValidDay(d) || !ValidPeriod(p)) return;

  // Blocks first: the hours before p and after p become two blocks.
  const PrgClass* main = Classes.Find(common->MainClass());
  auto mainHolds = [&](int q) { return main && ValidPeriod(q) && main->ClassSlots[d - 1][q - 1] == c; };
  // The block is read before hour p is cleared.
  const int s = ClampPeriod(common->BlockStart[d - 1][p - 1]);
  const int l = std::clamp<int>(common->BlockLength[d - 1][p - 1], 0, kPrgPeriods);
  // Splits the block around p. For block 2..5 (s 2, l 4), removing 4 leaves 2..3 with length 2 and
  // 5 with length (2+4)-4-1 = 1.
  if (p >= 2 && mainHolds(p - 1)) SetBlock(*common, d, s, p - 1, s, p - s);
  if (p <= 17 && mainHolds(p + 1)) SetBlock(*common, d, p + 1, s + l - 1, p + 1, (s + l) - p - 1);
  common->BlockDay[d - 1][p - 1] = 0;
  common->BlockStart[d - 1][p - 1] = 0;
  common->BlockLength[d - 1][p - 1] = 0;
  Bump(common->PlacedHours, -1);
  Bump(common->CommonDayPlaced[d - 1], -1);

  for (int i = 0; i < common->NumClasses(); ++i)
    if (PrgClass* k = Classes.Find(common->Classes[i])) {
      k->ClassSlots[d - 1][p - 1] = 0;
      Bump(k->ClassPlaced, -1);
    }
  for (int i = 0; i < common->NumTeachers(); ++i)
    if (PrgTeacher* t = Teachers.Find(common->Teachers[i])) {
      t->Slots[d - 1][p - 1] = 0;
      // Clears the derived fields here, because Unplace does not call Recompute.
      t->SlotPayLink[d - 1][p - 1] = 0;
      t->SlotValue[d - 1][p - 1] = 0;
      t->DayPlaced[d - 1] -= 1;
      t->TotalPlaced -= 1;
    }
  for (int i = 0; i < common->NumRooms(); ++i)
    if (PrgRoom* r = Rooms.Find(common->Rooms[i])) {
      r->RoomSlots[d - 1][p - 1] = 0;
      Bump(r->RoomPlaced, -1);
    }
}

}  // namespace dersova
