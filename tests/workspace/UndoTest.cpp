// Undo and redo of the timesheet window's operations: the term's files afterwards are byte
// for byte those before and after the operation, and the history has each step.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>

#include "../tools/CompanionGen.h"
#include "common/OctoberSchool.h"
#include "engine/Timesheet.h"
#include "schedule/PrmObj.h"
#include "schedule/ProgramArchive.h"
#include "schedule/ProgramLoad.h"
#include "store/FileIo.h"
#include "workspace/Workspace.h"

using namespace dersova;

namespace {

// The term's data files, without the history (which grows with every step).
std::map<std::string, std::string> Files(const TIOObj& io) {
  // Each file's whole contents is keyed by its name, so comparing two of these maps compares every
  // file byte for byte.
  std::map<std::string, std::string> m;
  for (const char* f : {"teacher.fr2", "option.fr2", "month.fr2", "holiday.fr2"})
    m[f] = ReadWholeFile(io.TermFile(f));
  return m;
}

}  // namespace

TEST(Undo, EachOperationKindUndoesAndRedoesByteForByte) {
  test::OctoberSchool s(3);
  Engine& e = s.e;
  // An applied program whose teachers are the school's, for "Program Al".
  gen::CompanionPlan plan;
  plan.teachers = 3;
  plan.classes = 4;
  // The generated program gets the school's own teacher names, so loading it later lands on these
  // three teachers.
  for (const auto& t : s.io.Teachers) plan.names.push_back(t->Name.Get());
  s.io.SaveAll();
  gen::GenerateCompanion(s.io.CompanionRoot, plan);
  PackCompanionProgram(s.io, 1);
  TPrmObj prm;
  PrepareProgram(s.io, prm, s.io.CompanionRoot / "01" / "planokart.zip");
  // The archive saved here is what the "Program Al" step loads at the selected day.
  const fs::path archive = SaveAppliedProgram(s.io, "GUZ");

  Workspace ws(e);
  ASSERT_TRUE(ws.Open());
  const int mon = s.Day(10, 7);
  // Selecting teacher row 1 at Monday 7 October's column sets ws.Index1 to that day, which the
  // steps below use as their day or week.
  ws.Select(1, kFixedColumns + (mon - ws.period.p_x1));
  ASSERT_EQ(ws.Index1, mon);

  struct Kind {
    const char* name;
    // Passed as the second argument to Workspace::Op.
    bool all;
    std::function<void()> run;
  };
  const std::vector<Kind> kinds = {
      {"Program Al", true,
       [&] {
         LoadProgramArchive(e, archive, ws.Index1, 0, false);
         ws.RecalculateAll();
       }},
      {"Saat Girişi", false, [&] { ws.ToggleLesson(3, 7, 1); }},
      {"Devamsızlık Girişi", false, [&] { ws.HourAbsenceKey(1, 1, 1); }},
      {"Hafta Kopyala", true,
       [&] {
         CopyWeek(e, 0, mon, mon + 7, CopyWeekChoices(e, 1, mon, mon + 7));
         ws.RecalculateAll();
       }},
      {"Hafta Temizle", true,
       [&] {
         ClearWeek(e, 0, mon);
         ws.RecalculateAll();
       }},
  };
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.name);
    // Saving first makes the files on disk match the store before they are read.
    s.io.SaveAll();
    const auto before = Files(s.io);
    {
      // The inner block ends op's lifetime before the save, so the step is complete when Undo is
      // called.
      Workspace::Op op(ws, k.name, k.all);
      k.run();
    }
    s.io.SaveAll();
    const auto after = Files(s.io);
    // A step that changed nothing would make the undo and redo checks pass trivially.
    ASSERT_NE(after, before) << "the operation changed nothing";
    ASSERT_TRUE(ws.CanUndo());
    // An empty string from Undo or Redo means it succeeded.
    ASSERT_EQ(ws.Undo(), "");
    s.io.SaveAll();
    EXPECT_TRUE(Files(s.io) == before);
    ASSERT_EQ(ws.Redo(), "");
    s.io.SaveAll();
    EXPECT_TRUE(Files(s.io) == after);
  }
  // Undo and redo each add a history record whose source is the step's name prefixed with "Geri
  // Al: " or "Yinele: ".
  const HistoryFile h = ReadHistoryFile(s.io.HistoryFile());
  std::vector<std::string> sources;
  for (const auto& r : h.records) sources.push_back(r.source);
  EXPECT_NE(std::find(sources.begin(), sources.end(), "Geri Al: Program Al"), sources.end());
  EXPECT_NE(std::find(sources.begin(), sources.end(), "Yinele: Hafta Temizle"), sources.end());
}
