#pragma once
// Watches teacher records through one operation: what its hours were before, so that at its
// end the history gets the cells it changed and the window can take it back byte for byte.
//
//   HourWatch w(io);
//   w.Teacher(no);                    // or w.AllTeachers(firstDay, lastDay)
//   ... the operation and the recalculation it causes ...
//   HourStep step = w.Finish("Hafta Kopyala");   // queued for the next SaveAll's history
#include <cstdint>
#include <string>
#include <vector>

#include "store/TermStore.h"

namespace dersova {

// The bytes of one teacher record an operation changed, before and after it.
struct RecordDelta {
  int No = 0;
  struct Run {
    uint32_t offset = 0;
    std::string before, after;
  };
  std::vector<Run> runs;
};

// One operation: its name and what it did.
struct HourStep {
  std::string source;
  std::vector<RecordDelta> deltas;
  bool Empty() const { return deltas.empty(); }
};

class HourWatch {
 public:
  explicit HourWatch(TIOObj& io) : io_(io) {}
  // The whole record of one teacher.
  void Teacher(int no);
  // Every teacher: the record without its day entries, and the day entries of days
  // firstDay..lastDay (an operation on all teachers touches only a few weeks).
  void AllTeachers(int firstDay, int lastDay);
  // Teachers whose records are watched.
  size_t Watched() const { return snaps_.size(); }
  // What changed since the watch began; the teachers whose hour counts changed go into
  // io.PendingHistory as one record of source (nothing when no count changed).
  HourStep Finish(const std::string& source, bool record = true);

 private:
  struct Snap {
    int No = 0;
    std::vector<std::pair<uint32_t, uint32_t>> regions;  // offset, length
    std::string bytes;
  };
  void Take(const TeacherType& t, std::vector<std::pair<uint32_t, uint32_t>> regions);
  TIOObj& io_;
  std::vector<Snap> snaps_;
};

// Puts a step's records back as they were before it (undo) or after it (redo). Refuses,
// changing nothing, when a record is not as the step left it (someone changed it since);
// returns the Turkish reason then, else "". The cells it changed join io.PendingHistory
// as one record of source.
std::string ApplyHourStep(TIOObj& io, const HourStep& step, bool undo, const std::string& source);

}  // namespace dersova
