// Loading a week of lessons for 500 teachers from a 500-teacher companion program,
// beside reading the term's teacher file once (the baseline of the same run).
// Also the whole "Tamam" of "PROGRAM AL" (unpack, save, load, copies) for scale, and what
// recording the change history adds to a load with its recalculation and save, and to the
// save of one hand entry (/0 without, /1 with the record: the ratio of the two is the cost).
//
//   [DERSOVA_BENCH_TEACHERS=2000] bench_schedule [benchmark flags]
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

#include "../tools/CompanionGen.h"
#include "archive/BackObj.h"
#include "engine/Engine.h"
#include "schedule/ProgramArchive.h"
#include "schedule/ProgramLoad.h"
#include "schedule/TransObj.h"
#include "store/Calendar.h"
#include "store/FileIo.h"
#include "store/HourWatch.h"
#include "store/TermStore.h"

using namespace dersova;

namespace {

int kTeachers = 500;
fs::path gDrive, gArchive;

void Setup() {
  if (const char* n = std::getenv("DERSOVA_BENCH_TEACHERS")) kTeachers = std::max(1, std::min(2000, std::atoi(n)));
  char tmpl[] = "/tmp/dersova-bench-sched-XXXXXX";
  gDrive = mkdtemp(tmpl);
  TIOObj io(gDrive);
  io.OpenTerm(MakeDate(2024, 10, 1));
  gen::CompanionPlan plan;
  plan.teachers = kTeachers;
  plan.classes = 150;
  for (int n = 0; n < kTeachers; ++n) {
    auto t = std::make_unique<TeacherType>();
    NewRecord(io.Teachers, *t);
    t->Name.Set(std::string(gen::kFirst[n % 24]) + " " + gen::kLast[n / 24 % 24] + " " + std::to_string(n));
    plan.names.push_back(t->Name.Get());
    io.Teachers.AddOwned(std::move(t));
  }
  io.SaveAll();
  gen::GenerateCompanion(io.CompanionRoot, plan);
  PackCompanionProgram(io, 1);
  TPrmObj prm;
  PrepareProgram(io, prm, io.CompanionRoot / "01" / "planokart.zip");
  gArchive = SaveAppliedProgram(io, "BENCH");
}

// Baseline: the teacher file read once, record by record into the list's memory.
void BM_ReadTeacherFile(benchmark::State& state) {
  TIOObj io(gDrive);
  io.OpenTerm();
  for (auto _ : state) {
    io.Teachers.Clear();
    ReadRecords(io.TermFile("teacher.fr2"), sizeof(TeacherType),
                [&]() -> void* { return &io.Teachers.AppendLoaded(io.Teachers.TakeSpare()); },
                [] {});
    benchmark::DoNotOptimize(io.Teachers.Count());
  }
}

// The term opened with the applied program's files unpacked beside it, ready for a load.
struct LoadableTerm {
  TIOObj io{gDrive};
  Engine e{io};
  TTransObj trans{e};
  LoadableTerm() {
    io.OpenTerm();
    TBackObj set;
    set.SetCompanionFiles(io.TermFolder);
    set.Unpack(gArchive);
    trans.Folder = io.TermFolder;
  }
};

void BM_LoadWeekProgram(benchmark::State& state) {
  LoadableTerm t;
  int week = 6;
  for (auto _ : state) {
    t.trans.LoadWeekProgram((week - 1) * 7 + 1, 0);
    week = week % 50 + 6;
  }
}

void BM_WholeLoadCommand(benchmark::State& state) {
  TIOObj io(gDrive);
  io.OpenTerm();
  Engine e(io);
  e.IgnorePeriods = true;
  for (auto _ : state) LoadProgramArchive(e, gArchive, 43, 0);
}

// "Program Al" for every teacher as the command does it: load, recalculation of the month
// (five weeks from the loaded one), save; with the history's watch and record or without.
void BM_LoadRecalcSave(benchmark::State& state) {
  LoadableTerm t;
  TIOObj& io = t.io;
  Engine& e = t.e;
  TTransObj& trans = t.trans;
  e.IgnorePeriods = true;
  e.RecalcWeeks = 5;
  int week = 6;
  for (auto _ : state) {
    const int monday = (week - 1) * 7 + 1;
    HourWatch watch(io);
    if (state.range(0)) watch.AllTeachers(monday, monday + 7 * 5 - 1);
    trans.LoadWeekProgram(monday, 0);
    e.Calc.RecalculateAll(monday);
    if (state.range(0)) watch.Finish("bench");
    io.SaveAll();
    week = week % 30 + 6;
  }
}

// One hour typed in the window and the save that follows.
void BM_HandEntrySave(benchmark::State& state) {
  TIOObj io(gDrive);
  io.OpenTerm();
  int day = 1;
  for (auto _ : state) {
    HourWatch watch(io);
    if (state.range(0)) watch.Teacher(io.Teachers[0].No);
    io.Teachers[0].Hour(day, 3).Counts[0] ^= 1;
    if (state.range(0)) watch.Finish("bench");
    io.SaveAll();
    day = day % 200 + 1;
  }
}

BENCHMARK(BM_LoadRecalcSave)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(4)->Repetitions(3);
BENCHMARK(BM_HandEntrySave)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(4)->Repetitions(3);
BENCHMARK(BM_ReadTeacherFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadWeekProgram)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeLoadCommand)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  Setup();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove_all(gDrive, ec);
  return 0;
}
