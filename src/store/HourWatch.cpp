/*
 * Snapshots teacher record bytes before an operation, turns differences after it into byte runs,
 * maps changed bytes to hour-count cells for the history, and replays runs for undo and redo. Take
 * copies the chosen byte regions of a record. Teacher and AllTeachers skip teachers already
 * watched. Finish compares the snapshots with the live records, clears them and may queue a
 * history record in io.PendingHistory. ApplyHourStep checks every run against the live bytes
 * before writing any, so a refusal leaves all records unchanged.
 */
#include "store/HourWatch.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <unordered_set>

namespace dersova {

namespace {

constexpr uint32_t kDays = offsetof(TeacherType, Dy);
constexpr uint32_t kDaysEnd = kDays + sizeof(DayEntry) * kTermDays;
// Runs closer than this are one: fewer, longer runs cost less than many short ones.
constexpr uint32_t kJoinGap = 16;

// The hour-count cell a record byte is, if it is one.
bool CellAt(uint32_t offset, HistoryCell& c) {
  // Turns a byte offset in a TeacherType into a 1-based day, hour and definition. Bytes outside
  // the day entries, in a DayEntry before its Hours, or past the first kPayDefs bytes of an
  // HourEntry are not cells.
  if (offset < kDays || offset >= kDaysEnd) return false;
  const uint32_t inDays = offset - kDays;
  const uint32_t day = inDays / sizeof(DayEntry), inDay = inDays % sizeof(DayEntry);
  if (inDay < offsetof(DayEntry, Hours)) return false;
  const uint32_t inHours = inDay - offsetof(DayEntry, Hours);
  const uint32_t hour = inHours / sizeof(HourEntry), at = inHours % sizeof(HourEntry);
  if (at >= static_cast<uint32_t>(kPayDefs)) return false;
  c.day = static_cast<int>(day) + 1;
  c.hour = static_cast<int>(hour) + 1;
  c.def = static_cast<int>(at) + 1;
  return true;
}

// from and to have equal length; only differing bytes that CellAt maps become cells, with counts
// read as unsigned bytes.
void AddCells(std::vector<HistoryCell>& cells, uint32_t offset, const std::string& from, const std::string& to) {
  for (size_t i = 0; i < from.size(); ++i) {
    if (from[i] == to[i]) continue;
    HistoryCell c;
    if (!CellAt(offset + static_cast<uint32_t>(i), c)) continue;
    c.oldCount = static_cast<unsigned char>(from[i]);
    c.newCount = static_cast<unsigned char>(to[i]);
    cells.push_back(c);
  }
}

// For an undo, after and before swap, so the cells show the direction that is being applied. The
// name is looked up in the live list and stays empty for a teacher who is not found.
std::vector<HistoryTeacher> CellsOf(const TIOObj& io, const std::vector<RecordDelta>& deltas, bool undo) {
  std::vector<HistoryTeacher> out;
  for (const auto& d : deltas) {
    HistoryTeacher t;
    t.No = d.No;
    if (const TeacherType* r = io.Teachers.Find(d.No)) t.Name = r->Name.Get();
    for (const auto& run : d.runs) AddCells(t.cells, run.offset, undo ? run.after : run.before, undo ? run.before : run.after);
    // Runs are in record order, which is day, hour, definition order.
    if (!t.cells.empty()) out.push_back(std::move(t));
  }
  return out;
}

}  // namespace

// The regions' bytes are concatenated in region order; Finish walks the regions with the same
// running position to find each one's old bytes.
void HourWatch::Take(const TeacherType& t, std::vector<std::pair<uint32_t, uint32_t>> regions) {
  Snap s;
  s.No = t.No;
  size_t total = 0;
  for (const auto& r : regions) total += r.second;
  s.bytes.resize(total);
  size_t at = 0;
  const auto* base = reinterpret_cast<const char*>(&t);
  for (const auto& r : regions) {
    std::memcpy(s.bytes.data() + at, base + r.first, r.second);
    at += r.second;
  }
  s.regions = std::move(regions);
  snaps_.push_back(std::move(s));
}

void HourWatch::Teacher(int no) {
  for (const auto& s : snaps_)
    if (s.No == no) return;
  // A teacher already watched keeps the earlier snapshot, and a number not in the list is ignored.
  if (const TeacherType* t = io_.Teachers.Find(no)) Take(*t, {{0u, static_cast<uint32_t>(sizeof(TeacherType))}});
}

void HourWatch::AllTeachers(int firstDay, int lastDay) {
  firstDay = std::clamp(firstDay, 1, kTermDays);
  // The days are clamped into 1..kTermDays with lastDay no earlier than firstDay; 0 and 500 become
  // 1 and kTermDays. Changes on days outside the range are not seen.
  lastDay = std::clamp(lastDay, firstDay, kTermDays);
  const uint32_t from = kDays + static_cast<uint32_t>(sizeof(DayEntry)) * static_cast<uint32_t>(firstDay - 1);
  const uint32_t to = kDays + static_cast<uint32_t>(sizeof(DayEntry)) * static_cast<uint32_t>(lastDay);
  std::unordered_set<int> seen;
  for (const auto& s : snaps_) seen.insert(s.No);
  snaps_.reserve(snaps_.size() + io_.Teachers.Count());
  for (const auto& t : io_.Teachers) {
    if (seen.count(t->No)) continue;
    Take(*t, {{0u, kDays}, {from, to - from}, {kDaysEnd, static_cast<uint32_t>(sizeof(TeacherType)) - kDaysEnd}});
  }
}

HourStep HourWatch::Finish(const std::string& source, bool record) {
  HourStep step;
  step.source = source;
  for (const auto& s : snaps_) {
    const TeacherType* t = io_.Teachers.Find(s.No);
    if (!t) continue;  // a teacher deleted meanwhile has no hours left to take back
    const auto* now = reinterpret_cast<const char*>(t);
    RecordDelta d;
    d.No = s.No;
    size_t at = 0;
    for (const auto& [offset, length] : s.regions) {
      const char* old = s.bytes.data() + at;
      const char* cur = now + offset;
      at += length;
      // A region whose bytes are all unchanged is skipped with a single comparison.
      if (std::memcmp(old, cur, length) == 0) continue;
      uint32_t i = 0;
      while (i < length) {
        // Whole 64-byte blocks that did not change are passed over at once.
        if (i + 64 <= length && std::memcmp(old + i, cur + i, 64) == 0) {
          i += 64;
          continue;
        }
        if (old[i] == cur[i]) {
          ++i;
          continue;
        }
        // A run grows over gaps of fewer than kJoinGap equal bytes and ends after its last
        // differing byte. Differences at 0 and 10 make one 11-byte run; differences at 0 and 20
        // make two runs.
        uint32_t end = i + 1, same = 0;
        for (uint32_t k = i + 1; k < length && same < kJoinGap; ++k) {
          if (old[k] == cur[k]) {
            ++same;
          } else {
            same = 0;
            end = k + 1;
          }
        }
        d.runs.push_back({offset + i, std::string(old + i, end - i), std::string(cur + i, end - i)});
        i = end;
      }
    }
    if (!d.runs.empty()) step.deltas.push_back(std::move(d));
  }
  // Snapshots are cleared even when nothing is recorded, so the same watch can start again.
  snaps_.clear();
  if (!record) return step;
  auto cells = CellsOf(io_, step.deltas, false);
  if (!cells.empty()) io_.PendingHistory.push_back(MakeHistoryRecord(source, std::move(cells)));
  return step;
}

std::string ApplyHourStep(TIOObj& io, const HourStep& step, bool undo, const std::string& source) {
  for (const auto& d : step.deltas) {
    const TeacherType* t = io.Teachers.Find(d.No);
    if (!t) return "Bu işlemin öğretmeni artık listede yok; geri alınamaz.";
    const auto* rec = reinterpret_cast<const char*>(t);
    for (const auto& run : d.runs) {
      const std::string& expected = undo ? run.after : run.before;
      if (std::memcmp(rec + run.offset, expected.data(), expected.size()) != 0)
        return "\"" + std::string(t->Name.Get()) +
               "\" öğretmeninin saatleri bu işlemden sonra değiştirilmiş; işlem geri alınamaz.";
    }
  }
  // The cells are computed from the runs before any bytes are written, since they do not depend on
  // the live record.
  auto cells = CellsOf(io, step.deltas, undo);
  for (const auto& d : step.deltas) {
    auto* rec = reinterpret_cast<char*>(io.Teachers.Find(d.No));
    for (const auto& run : d.runs) {
      const std::string& bytes = undo ? run.before : run.after;
      std::memcpy(rec + run.offset, bytes.data(), bytes.size());
    }
  }
  if (!cells.empty()) io.PendingHistory.push_back(MakeHistoryRecord(source, std::move(cells)));
  return {};
}

}  // namespace dersova
