// The change history: written in the data's own commit, read back whole, bounded, and the
// watch that records exactly the cells an operation changed and can take them back.
#include <gtest/gtest.h>

#include <cstring>

#include "KillSteps.h"
#include "TestUtil.h"
#include "store/Calendar.h"
#include "store/HourWatch.h"
#include "store/TermCommit.h"
#include "store/TermStore.h"

using namespace dersova;
using dersova::test::RunKilledAt;
using dersova::test::Snapshot;
using dersova::test::TempDir;

namespace {

// A temporary drive with a term opened at 1 October 2024 and two teachers saved to disk, so each
// test starts from written data; tests reach them as numbers 1 and 2, and number 1 is expected to
// carry the name AYŞE YILMAZ.
struct Term {
  TempDir dir;
  TIOObj io{dir.path()};
  Term() {
    io.OpenTerm(MakeDate(2024, 10, 1));
    for (const char* name : {"AYŞE YILMAZ", "KÂZIM ÖZ"}) {
      TeacherType t;
      NewRecord(io.Teachers, t);
      t.Name.Set(name);
      io.Teachers.AddRecord(t);
    }
    io.SaveAll();
  }
  TeacherType& T(int no) { return *io.Teachers.Find(no); }
};

// A record of a fixed time, so that two runs write the same bytes.
HistoryRecord Record(const std::string& source, int no, int day) {
  // A cell reads {day, hour, count slot counted from 1, old value, new value}, so these two say
  // that slots 1 and 3 of hour 1 on the given day went from 0 to 1.
  HistoryRecord r = MakeHistoryRecord(source, {{no, "X", {{day, 1, 1, 0, 1}, {day, 1, 3, 0, 1}}}});
  r.time = 1733000000;
  return r;
}

}  // namespace

TEST(History, WatchRecordsExactlyTheChangedCellsAndUndoRedoAreByteExact) {
  Term term;
  TeacherType& t = term.T(1);
  t.Hour(10, 3).Counts[0] = 2;  // an hour before the watch: not part of the operation
  // The teacher's raw bytes before the watch starts; after the undo, memcmp must find them again,
  // byte for byte.
  const std::string start(reinterpret_cast<const char*>(&t), sizeof t);

  // The watch must start before the edits and Finish must come after them; Teacher(1) names the
  // record whose changes form the step.
  HourWatch w(term.io);
  w.Teacher(1);
  t.Hour(15, 2).Counts[0] = 1;
  t.Hour(15, 2).Counts[2] = 1;
  t.Hour(10, 3).Counts[0] = 0;
  t.Hour(16, 5).Absence = 4;  // not an hour count: undone, but no cell of the history
  // Like the absence above, Lk is not an hour count: the three expected cells below hold neither,
  // yet the undo restores it, as the whole-record memcmp shows.
  t.Lk[20] = 1;
  const std::string end(reinterpret_cast<const char*>(&t), sizeof t);
  const HourStep step = w.Finish("Saat Girişi");

  ASSERT_EQ(term.io.PendingHistory.size(), 1u);
  const HistoryRecord& r = term.io.PendingHistory[0];
  EXPECT_EQ(r.source, "Saat Girişi");
  ASSERT_EQ(r.teachers.size(), 1u);
  EXPECT_EQ(r.teachers[0].Name, "AYŞE YILMAZ");
  // Traced from the edits: Hour(10,3).Counts[0] went from 2 to 0, giving {10, 3, 1, 2, 0}. The
  // cells come in day order, so day 10 comes before the two day-15 cells.
  const std::vector<HistoryCell> want{{10, 3, 1, 2, 0}, {15, 2, 1, 0, 1}, {15, 2, 3, 0, 1}};
  EXPECT_EQ(r.teachers[0].cells, want);

  // An empty result means the step was applied. Each apply adds its own history record under the
  // given source, which is why three records are pending afterwards.
  EXPECT_EQ(ApplyHourStep(term.io, step, true, "Geri Al: Saat Girişi"), "");
  EXPECT_EQ(std::memcmp(&t, start.data(), sizeof t), 0);
  EXPECT_EQ(ApplyHourStep(term.io, step, false, "Yinele: Saat Girişi"), "");
  EXPECT_EQ(std::memcmp(&t, end.data(), sizeof t), 0);
  ASSERT_EQ(term.io.PendingHistory.size(), 3u);
  EXPECT_EQ(term.io.PendingHistory[1].source, "Geri Al: Saat Girişi");
  // The undo record swaps old and new: the slot goes back from 0 to 2.
  EXPECT_EQ(term.io.PendingHistory[1].teachers[0].cells[0], (HistoryCell{10, 3, 1, 0, 2}));

  // Someone changed a byte the step wrote: refused, nothing changed.
  t.Hour(15, 2).Counts[2] = 7;
  const std::string changed(reinterpret_cast<const char*>(&t), sizeof t);
  // The step last left that slot at 1; because it now holds 7, the undo is refused with a
  // non-empty message, and the memcmp shows nothing was touched.
  EXPECT_NE(ApplyHourStep(term.io, step, true, "Geri Al"), "");
  EXPECT_EQ(std::memcmp(&t, changed.data(), sizeof t), 0);
}

TEST(History, AllTeachersWatchSeesTheWatchedDaysOnly) {
  Term term;
  HourWatch w(term.io);
  // Days 8 and 14 are the bounds of the watched range, and both changes are caught, so the range
  // includes its ends; there is one delta for each teacher that changed.
  w.AllTeachers(8, 14);
  term.T(1).Hour(8, 1).Counts[0] = 1;
  term.T(2).Hour(14, 18).Counts[29] = 3;
  const HourStep step = w.Finish("dersova-cli recalc");
  ASSERT_EQ(step.deltas.size(), 2u);
  const auto& tr = term.io.PendingHistory.at(0).teachers;
  ASSERT_EQ(tr.size(), 2u);
  EXPECT_EQ(tr[1].cells, (std::vector<HistoryCell>{{14, 18, 30, 0, 3}}));
}

TEST(History, SavedWithTheDataAndReadBack) {
  Term term;
  term.T(1).Hour(3, 1).Counts[0] = 1;
  // SaveAll writes the pending records together with the data and empties PendingHistory, so each
  // save adds only what was pushed since the last one.
  term.io.PendingHistory.push_back(Record("a", 1, 3));
  term.io.SaveAll();
  term.io.PendingHistory.push_back(Record("b", 2, 4));
  term.io.SaveAll();
  EXPECT_TRUE(term.io.PendingHistory.empty());
  const HistoryFile h = ReadHistoryFile(term.io.HistoryFile());
  ASSERT_EQ(h.records.size(), 2u);
  EXPECT_FALSE(h.damagedTail());
  EXPECT_EQ(h.records[1].source, "b");
  EXPECT_EQ(h.records[1].teachers[0].cells[1], (HistoryCell{4, 1, 3, 0, 1}));
  EXPECT_EQ(HistoryTimeText(h.records[0]).size(), 25u);  // 2026-12-13T21:05:03+03:00
  const auto rows = QueryHistory(h.records, 2, 1, 420, 0);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].record->source, "b");
  EXPECT_TRUE(QueryHistory(h.records, 0, 5, 420, 0).empty());
}

// A kill at any step of the save leaves data and history both old or both new.
TEST(History, SaveKilledAtEveryStepKeepsDataAndHistoryTogether) {
  Term term;
  term.io.PendingHistory.push_back(Record("first", 1, 2));
  term.io.SaveAll();
  const fs::path root = term.dir.path();
  const auto before = Snapshot(root);
  // Each run opens a fresh TIOObj from the files on disk, so a killed run always starts from the
  // restored state.
  auto save = [&] {
    TIOObj io(root);
    io.OpenTerm(MakeDate(2024, 10, 1));
    io.Teachers.Find(1)->Hour(5, 1).Counts[0] = 1;
    io.PendingHistory.push_back(Record("second", 1, 5));
    io.SaveAll();
  };
  // A step count beyond the save's length lets it finish (false means it was not killed), and that
  // gives the "after" state.
  ASSERT_FALSE(RunKilledAt(1000000, save));
  const auto after = Snapshot(root);
  // The history file must differ between the two states; otherwise the old and new outcomes could
  // not be told apart.
  ASSERT_NE(after.at("Ordema/Dersova/2024/gecmis.fr2"), before.at("Ordema/Dersova/2024/gecmis.fr2"));
  int olds = 0, news = 0, n = 1;
  for (;; ++n) {
    SCOPED_TRACE("killed at step " + std::to_string(n));
    dersova::test::Restore(root, before);
    if (!RunKilledAt(n, save)) break;
    TIOObj next(root);
    // Recovery after a kill must roll the commit fully back or fully forward; any other snapshot
    // counts as a failure.
    next.RecoverAtStart();
    const auto now = Snapshot(root);
    if (now == before)
      ++olds;
    else if (now == after)
      ++news;
    else {
      std::string diff;
      for (const auto& [k, v] : now)
        if (!before.count(k) || !after.count(k) || (before.at(k) != v && after.at(k) != v)) diff += k + " ";
      for (const auto& [k, v] : before)
        if (!now.count(k)) diff += "-" + k + " ";
      ADD_FAILURE() << "data and history disagree, or leftovers: " << diff;
    }
  }
  // These minimums show that kills landed both before and after the commit point.
  EXPECT_GT(olds, 5);
  EXPECT_GT(news, 3);
}

TEST(History, TornTailIsIgnoredKeptAsideAndCutOff) {
  Term term;
  term.io.PendingHistory.push_back(Record("a", 1, 2));
  term.io.SaveAll();
  const fs::path file = term.io.HistoryFile();
  const std::string whole = ReadWholeFile(file);
  // A whole file followed by the first 20 bytes of one more encoded record, as a save cut short
  // would leave it.
  const std::string torn = whole + EncodeHistoryRecord(Record("torn", 1, 3)).substr(0, 20);
  WriteFileAtomic(file, torn);
  HistoryFile h = ReadHistoryFile(file);
  EXPECT_EQ(h.records.size(), 1u);
  EXPECT_TRUE(h.damagedTail());

  // The next save cuts off the torn tail and keeps the torn file aside under a gecmis.fr2.hasarli-
  // name.
  term.io.PendingHistory.push_back(Record("b", 1, 4));
  term.io.SaveAll();
  h = ReadHistoryFile(file);
  ASSERT_EQ(h.records.size(), 2u);
  EXPECT_EQ(h.records[1].source, "b");
  EXPECT_FALSE(h.damagedTail());
  bool kept = false;
  for (const auto& e : fs::directory_iterator(file.parent_path()))
    kept = kept || (e.path().filename().string().rfind("gecmis.fr2.hasarli-", 0) == 0 && ReadWholeFile(e.path()) == torn);
  EXPECT_TRUE(kept);
}

TEST(History, OldestRecordsGoWhenTheLimitWouldBePassed) {
  TempDir dir;
  const fs::path file = dir.path() / "gecmis.fr2";
  constexpr long long kLimit = 1500;
  int written = 0;
  for (int i = 0; i < 60; ++i) {
    TermCommit c(dir.path());
    AddHistoryToCommit(c, file, {Record("op" + std::to_string(i), 1, i + 1)}, MakeDate(2024, 10, 1), kLimit);
    c.Commit();
    ++written;
    // The limit is in bytes and must hold after every commit, not only at the end.
    ASSERT_LE(static_cast<long long>(fs::file_size(file)), kLimit);
  }
  const HistoryFile h = ReadHistoryFile(file);
  ASSERT_FALSE(h.records.empty());
  // Fewer than 60 records remain, so the oldest ones were dropped to stay within the limit.
  EXPECT_LT(h.records.size(), 60u);
  EXPECT_EQ(h.records.back().source, "op59");  // the newest always stays
  EXPECT_FALSE(h.damagedTail());
}

TEST(History, TeacherFilesDifferByNo) {
  TeacherType a{}, b{}, c{};
  a.No = 1;
  b.No = 1;
  c.No = 2;
  a.Hour(1, 1).Counts[0] = 1;
  b.Hour(1, 1).Counts[0] = 2;
  c.Hour(2, 2).Counts[1] = 1;
  const std::string before(reinterpret_cast<const char*>(&a), sizeof a);
  const std::string after = std::string(reinterpret_cast<const char*>(&b), sizeof b) +
                            std::string(reinterpret_cast<const char*>(&c), sizeof c);
  // Records are matched by No. a and b are both number 1, so Counts[0] going from 1 to 2 gives {1,
  // 1, 1, 1, 2}. c has no match before, so it is counted from zero: {2, 2, 2, 0, 1}.
  const auto d = DiffTeacherFiles(before, after);
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0].cells, (std::vector<HistoryCell>{{1, 1, 1, 1, 2}}));
  EXPECT_EQ(d[1].cells, (std::vector<HistoryCell>{{2, 2, 2, 0, 1}}));
}

// Cells given out of day order come back in it, each with its own day.
TEST(History, CellsOutOfOrderReadBackInDayOrder) {
  TempDir dir;
  const fs::path file = dir.path() / "gecmis.fr2";
  // Given as days 30, 7, 30; they are read back sorted by day and then by hour.
  HistoryRecord r = MakeHistoryRecord("x", {{1, "A", {{30, 2, 1, 0, 1}, {7, 5, 3, 1, 0}, {30, 1, 4, 2, 3}}}});
  TermCommit c(dir.path());
  AddHistoryToCommit(c, file, {r}, MakeDate(2024, 10, 1));
  c.Commit();
  const HistoryFile h = ReadHistoryFile(file);
  ASSERT_EQ(h.records.size(), 1u);
  EXPECT_EQ(h.records[0].teachers[0].cells,
            (std::vector<HistoryCell>{{7, 5, 3, 1, 0}, {30, 1, 4, 2, 3}, {30, 2, 1, 0, 1}}));
}
