#include "reports/KbsSheet.h"

#include <filesystem>

#include "engine/Engine.h"
#include "reports/ReportCommon.h"
#include "store/Calendar.h"
#include "store/Codes.h"

namespace dersova {

namespace fs = std::filesystem;

namespace {

constexpr int kFirstCode = 101, kCodes = 21;

// Definitions that reach the sheet for one teacher: the code (index 0..20, -1 for
// none of the 21) and the month's period of each.
struct DefCode {
  int f, code, first, last;
};

std::vector<DefCode> CountedDefs(Engine& e, int t) {
  std::vector<DefCode> out;
  const MonthType* month = e.io.Months.Find(e.io.CurrentMonthNo);
  for (int f = 4; f <= kPayDefs; ++f) {
    if (e.IsTotal(f)) continue;
    const std::string code = TeacherKbsCode(e.io.Teachers, e.Opt(), t, f);
    int index = -1;
    for (int k = 0; k < kCodes; ++k)
      if (code == std::to_string(kFirstCode + k)) index = k;
    if (index < 0) continue;
    int first = 1, last = 0;
    if (month) {
      first = DateToTermDay(e.io.TermBaseDate, month->pl_d1[f - 1]);
      last = DateToTermDay(e.io.TermBaseDate, month->pl_d2[f - 1]);
    }
    out.push_back({f, index, first, last});
  }
  return out;
}

}  // namespace

int KbsDayHours(Engine& e, int t, const std::string& code, int d) {
  PeriodsApplied periods(e);
  int sum = 0;
  for (const DefCode& dc : CountedDefs(e, t))
    if (std::to_string(kFirstCode + dc.code) == code && dc.first <= d && d <= dc.last)
      sum += e.Val.DefValue(1, 0, t, d, dc.f);
  return sum;
}

void BuildKbsSheet(WorkbookWriter& w, Engine& e, const std::vector<int>& teachers, int F, int L,
                   ExportProgress& progress) {
  PeriodsApplied periods(e);
  const int D = L - F + 1;
  w.SetValue(1, 1, "TCKN");
  w.SetValue(1, 2, "Veri Tipi");
  w.SetColumnWidth(1, 20);
  w.SetColumnWidth(2, 10);
  for (int i = 1; i <= D; ++i) {
    w.SetNumber(1, i + 2, i);
    w.SetColumnWidth(i + 2, 4);
  }
  int row = 1;
  std::vector<std::vector<int>> hours(kCodes, std::vector<int>(D > 0 ? D : 0));
  std::vector<RowBlock> printed;  // each teacher's rows
  int p = 0;
  for (int t : teachers) {
    // One pass over the teacher's definitions fills all 21 codes; the bar moves
    // once per teacher, as its maximum is the number of teachers.
    progress.Step(++p);
    const TeacherType* rec = e.Teacher(t);
    if (!rec) continue;
    for (auto& h : hours) std::fill(h.begin(), h.end(), 0);
    for (const DefCode& dc : CountedDefs(e, t))
      for (int i = 0; i < D; ++i) {
        const int d = F + i;
        if (dc.first <= d && d <= dc.last) hours[dc.code][i] += e.Val.DefValue(1, 0, *rec, d, dc.f);
      }
    const int first = row + 1;
    for (int k = 0; k < kCodes; ++k) {
      long long s = 0;
      for (int v : hours[k]) s += v;
      if (s <= 0) continue;
      ++row;
      w.SetValue(row, 1, rec->Id.Get());
      w.SetValue(row, 2, std::to_string(kFirstCode + k));
      for (int i = 0; i < D; ++i) w.SetNumber(row, i + 3, hours[k][i]);
    }
    if (row >= first) printed.push_back({first, row});
  }
  // Printed (or kept as PDF) as the other workbooks are: a month across one page,
  // the heads on every page, a teacher's codes on one page. The cells stay the upload's.
  w.SetLandscape();
  w.SetFitToPagesWide(1);
  w.SetPrintTitleRows("1:1");
  w.KeepBlocksTogether(printed, row);
}

ExportJob KbsJob(Engine& e, const std::vector<int>& teachers, int F, int L) {
  ExportJob job;
  job.max = static_cast<int>(teachers.size());
  job.build = [&e, teachers, F, L](WorkbookWriter& w, ExportProgress& p) { BuildKbsSheet(w, e, teachers, F, L, p); };
  job.save = [](const WorkbookWriter& w, const std::string& path) {
    // Pages to print are no upload: a PDF is that or nothing, never a workbook under its name.
    std::string ext = fs::path(path).extension().string();
    for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (ext == ".pdf") {
      w.SaveWorkbook(path, kFormatPdf);
      return;
    }
    try {
      w.SaveWorkbook(path, kFormatXls);
    } catch (const ReportError&) {
      w.SaveWorkbook(path, kFormatXlsx);
    }
  };
  return job;
}

}  // namespace dersova
