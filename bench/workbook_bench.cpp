// The monthly timesheet workbook of a large school: building the sheet from the
// engine's values and writing the .xlsx. Run by workbook_bench.sh beside a
// JavaScript writer (exceljs) given the very same cells, merges and styles (the
// sheet is dumped as JSON for it), so the ratio is measured in one run.
//
//   workbook_bench [--teachers 500] [--days 35] [--runs 5] [--cells FILE] [--out DIR]
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/Timesheet.h"
#include "reports/TimesheetBook.h"
#include "store/Calendar.h"
#include "store/OptionDefaults.h"

using namespace dersova;
namespace fs = std::filesystem;

namespace {

constexpr int kFirstDay = 30;  // a Tuesday of October 2024's term weeks

struct School {
  // The store is given a path that does not exist and is filled by hand below, so the whole school
  // lives in memory. Engine e is built on io, which works only because io is declared before e and
  // members are initialised in declaration order.
  School(int teachers, int days) : io("/nonexistent-dersova-bench"), e(io) {
    SetOptionDefaults(io.Options);
    io.TermBaseDate = TermBaseDateOf(2024);
    const int last = kFirstDay + days - 1;
    // Every pay definition gets the same period from kFirstDay to last; with the default 35 days
    // that is term day 30 to term day 64.
    for (int f = 0; f < kPayDefs; ++f) {
      io.Options.PeriodStart[f] = TermDayToDate(io.TermBaseDate, kFirstDay);
      io.Options.PeriodEnd[f] = TermDayToDate(io.TermBaseDate, last);
    }
    io.Options.Heading1.Set("T.C.");
    io.Options.Heading2.Set("KADIKÖY KAYMAKAMLIĞI");
    io.Options.Heading3.Set("ÖRNEK ORTAOKULU MÜDÜRLÜĞÜ");
    unsigned seed = 12345;
    // A fixed-seed linear congruential generator, so every run and every process builds the same
    // timetable; it returns the upper bits of the seed modulo n, a value in [0, n).
    auto rnd = [&seed](int n) {
      seed = seed * 1103515245u + 12345u;
      return static_cast<int>((seed >> 16) % static_cast<unsigned>(n));
    };
    for (int i = 0; i < teachers; ++i) {
      auto r = std::make_unique<TeacherType>();
      NewRecord(io.Teachers, *r);
      r->Name.Set("ÖĞRETMEN " + std::to_string(i + 1));
      r->Branch.Set(i % 2 ? "MATEMATİK" : "TÜRKÇE");
      r->personel = 1;
      const int t = io.Teachers.AddOwned(std::move(r)).No;
      // Only days with DayWeekday up to 5 get hours: each of hours 1 to 6 with a 9-in-10 chance,
      // hour 8 with 1 in 5 and hour 9 with 1 in 9.
      for (int d = kFirstDay; d <= last; ++d) {
        if (DayWeekday(d) > 5) continue;
        for (int h = 1; h <= 6; ++h)
          if (rnd(10) != 0) SetHour(e, t, d, h, 1, 1);
        if (rnd(5) == 0) SetHour(e, t, d, 8, 23, 1);
        if (rnd(9) == 0) SetHour(e, t, d, 9, 13, 2);
      }
    }
    // RecalcWeeks is the number of weeks recalculated from MondayOf(kFirstDay): 35 days give (35 +
    // 13) / 7 = 6. IgnorePeriods is set back to false before the input lists are built.
    e.IgnorePeriods = true;
    e.RecalcWeeks = (days + 13) / 7;
    e.Calc.RecalculateAll(MondayOf(kFirstDay));
    e.IgnorePeriods = false;
    // The input is built once here and shared by every timed run in main.
    in.teachers = AllTeacherNumbers(io);
    in.rowLists = TeacherDefLists(e, in.teachers, kFirstDay, last);
    in.columns = SummaryDefList(e, in.teachers, 0);
    in.F = kFirstDay;
    in.L = last;
  }
  TIOObj io;
  Engine e;
  TimesheetInput in;
};

double Seconds(std::chrono::steady_clock::time_point a) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count();
}
// Takes a copy and sorts it; for an even count it picks the upper of the two middles, so four
// values give index 2.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}
// ru_maxrss is the process's peak so far, in kilobytes on Linux; it never goes down, so a later
// call includes every earlier peak.
long PeakKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

// Escapes quote and backslash, writes newline as \n and turns other control bytes into spaces;
// bytes from 0x80 up pass unchanged, so UTF-8 names such as "ÖĞRETMEN" stay intact.
std::string Json(const std::string& s) {
  std::string o = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') o += '\\', o += static_cast<char>(c);
    else if (c == '\n') o += "\\n";
    else if (c < 0x20) o += ' ';
    else o += static_cast<char>(c);
  }
  return o + "\"";
}

// The sheet as plain data, for the other writer to produce the same cells.
void DumpCells(const WorkbookWriter& w, const std::string& path) {
  std::ofstream o(path);
  o << "{\"sheets\":[";
  for (int i = 1; i <= w.SheetCount(); ++i) {
    const Sheet& s = w.SheetAt(i);
    o << (i > 1 ? "," : "") << "{\"name\":" << Json(s.name) << ",\"widths\":{";
    bool first = true;
    for (auto [c, v] : s.columnWidths) o << (first ? "" : ",") << "\"" << c << "\":" << v, first = false;
    o << "},\"heights\":{";
    first = true;
    for (auto [r, v] : s.rowHeights) o << (first ? "" : ",") << "\"" << r << "\":" << v, first = false;
    o << "},\"merges\":[";
    first = true;
    for (const Range& m : s.merges)
      o << (first ? "" : ",") << "[" << m.r1 << "," << m.c1 << "," << m.r2 << "," << m.c2 << "]", first = false;
    // A margin that is not set is written as -1.
    o << "],\"landscape\":" << (s.landscape ? "true" : "false") << ",\"fitWide\":" << s.fitWide
      << ",\"margins\":[" << s.marginTop.value_or(-1) << "," << s.marginBottom.value_or(-1) << ","
      << s.marginLeft.value_or(-1) << "," << s.marginRight.value_or(-1) << "],\"cells\":[";
    first = true;
    // Cell coordinates are written 1-based, and a cell that is both empty and of style 0 is left
    // out of the dump.
    for (size_t r = 0; r < s.rows.size(); ++r)
      for (size_t c = 0; c < s.rows[r].size(); ++c) {
        const Cell& cell = s.rows[r][c];
        if (cell.type == CellType::Empty && cell.style == 0) continue;
        o << (first ? "" : ",") << "[" << r + 1 << "," << c + 1 << "," << cell.style << ",";
        if (cell.type == CellType::Number) o << cell.number;
        else if (cell.type == CellType::Text) o << Json(cell.text);
        else o << "null";
        o << "]";
        first = false;
      }
    o << "]}";
  }
  o << "],\"styles\":[";
  // The fill colour is written in hex, then std::dec restores decimal for the numbers that follow;
  // a fill of 0 is written as "0" with hasFill false.
  for (size_t i = 0; i < w.Styles().size(); ++i) {
    const CellStyle& st = w.Styles()[i];
    o << (i ? "," : "") << "{\"font\":" << Json(st.font) << ",\"size\":" << st.size << ",\"bold\":" << st.bold
      << ",\"h\":" << st.hCenter << ",\"v\":" << st.vCenter << ",\"wrap\":" << st.wrap << ",\"up\":" << st.textUp
      << ",\"fill\":\"" << std::hex << (st.fill ? PaletteColor(st.fill) : 0) << std::dec << "\",\"hasFill\":"
      << (st.fill != 0) << ",\"borders\":" << int(st.borders) << "}";
  }
  o << "]}\n";
}

}  // namespace

int main(int argc, char** argv) {
  int teachers = 500, days = 35, runs = 5;
  std::string cells, out = fs::temp_directory_path().string();
  // Arguments are read in pairs, so an unknown flag also swallows its value, and a last flag
  // without a value is ignored.
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--teachers") teachers = std::atoi(argv[i + 1]);
    else if (a == "--days") days = std::atoi(argv[i + 1]);
    else if (a == "--runs") runs = std::atoi(argv[i + 1]);
    else if (a == "--cells") cells = argv[i + 1];
    else if (a == "--out") out = argv[i + 1];
  }
  const auto t0 = std::chrono::steady_clock::now();
  School school(teachers, days);
  const double setup = Seconds(t0);
  // This peak is taken before any workbook exists, so comparing it with the final PeakKb shows
  // what building and writing added.
  const long schoolKb = PeakKb();
  std::vector<double> build, save;
  const std::string file = (fs::path(out) / "workbook_bench.xlsx").string();
  // Each run builds a fresh writer and times building and writing separately; the same file is
  // overwritten every run, and cells are dumped only once, in the first run.
  for (int i = 0; i < runs; ++i) {
    WorkbookWriter w;
    ExportProgress none;
    auto a = std::chrono::steady_clock::now();
    BuildTimesheet(w, school.e, school.in, none);
    build.push_back(Seconds(a));
    a = std::chrono::steady_clock::now();
    w.WriteXlsx(file);
    save.push_back(Seconds(a));
    if (i == 0 && !cells.empty()) DumpCells(w, cells);
  }
  // The total is the sum of the two medians, not the median of per-run totals.
  std::printf("{\"teachers\": %d, \"days\": %d, \"setup_s\": %.3f, \"build_s\": %.4f, \"save_s\": %.4f, "
              "\"total_s\": %.4f, \"peak_kb\": %ld, \"peak_kb_before_workbook\": %ld, \"file_bytes\": %lld}\n",
              teachers, days, setup, Median(build), Median(save), Median(build) + Median(save), PeakKb(), schoolKb,
              static_cast<long long>(fs::file_size(file)));
  return 0;
}
