/*
 * Brings an applied program's companion set into the term folder and turns it into weekly records,
 * for one teacher or all, over one week or the weeks of a display month. UnpackAppliedProgram
 * checks and unpacks the archive first; then LoadProgramWeek loads each week through TTransObj and
 * copies the previous week's and the class teacher's hours. The month load wraps its weeks in one
 * HourWatch record and may recalculate between weeks and at the end, then saves the term. The file
 * also builds the messages that report teachers the load missed, lists applied programs, and finds
 * the pay definitions a copy could carry over.
 */
#include "schedule/ProgramLoad.h"

#include <algorithm>
#include <string>

#include "archive/BackObj.h"
#include "store/HourWatch.h"
#include "schedule/ProgramArchive.h"
#include "store/Calendar.h"

namespace dersova {

namespace {

// t = 0 selects every teacher. An unknown t gives an empty list, so nothing is summed or copied.
std::vector<int> Selected(const TIOObj& io, int t) {
  std::vector<int> list;
  if (t != 0) {
    if (io.Teachers.Find(t)) list.push_back(t);
  } else {
    for (const auto& r : io.Teachers) list.push_back(r->No);
  }
  return list;
}

// ASCII-only case folding: "A.RAR" matches, and a bare ".rar" matches too.
bool EndsWithRar(const std::string& name) {
  if (name.size() < 4) return false;
  std::string ext = name.substr(name.size() - 4);
  for (auto& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return ext == ".rar";
}

// Puts the applied program's companion set into the term folder; a missing or damaged
// archive, or one that is not a companion set, throws and changes nothing.
void UnpackAppliedProgram(TIOObj& io, const fs::path& archive) {
  std::error_code ec;
  // The checks come before unpacking, so a refused archive leaves the term folder untouched.
  if (!fs::is_regular_file(archive, ec)) throw IoError("Program dosyası bulunamadı: " + archive.string());
  RefuseNonCompanionArchive(archive);
  TBackObj set;
  set.SetCompanionFiles(io.TermFolder);
  set.Unpack(archive);
}

}  // namespace

std::vector<std::string> AppliedPrograms(const TIOObj& io) {
  std::vector<std::string> names;
  std::error_code ec;
  // Any directory error ends the listing quietly; a missing term folder gives an empty list.
  for (fs::directory_iterator it(io.TermFolder, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec) && EndsWithRar(it->path().filename().string()))
      names.push_back(it->path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// With saveTerm, the term is saved after the unpack and before the week load.
LoadReport LoadProgramArchive(Engine& e, const fs::path& archive, int f, int t, bool saveTerm) {
  UnpackAppliedProgram(e.io, archive);
  if (saveTerm) e.io.SaveAll();
  return LoadProgramWeek(e, f, t);
}

LoadReport LoadProgramWeek(Engine& e, int f, int t) {
  TIOObj& io = e.io;
  TTransObj trans(e);
  trans.Folder = io.TermFolder;
  trans.FirstDay = f;
  const std::vector<int> selected = Selected(io, t);
  // Whether the previous week was worked at all ("Genel Toplam"), before this week changes.
  long long previous = 0;
  // Needs a week before this one in the term. The sum covers all selected teachers, so the copy
  // decision below is made once for all of them.
  if (trans.Week() > 1 && f - 7 >= 1)
    for (int no : selected) previous += e.Puan.WeekValue(no, f - 7, 30);
  LoadReport report = trans.LoadWeekProgram(f, t);
  for (int no : selected) {
    // The previous week is copied only when the group's sum was positive.
    if (previous > 0) trans.CopyPreviousWeek(no);
    trans.CopyClassTeacherWeek(no);
  }
  return report;
}

void LoadProgramMonth(Engine& e, const fs::path& archive, const DisplayPeriod& month, int t, bool recalc,
                      MonthLoadReport& report) {
  // The report is reset first, so a throw leaves it empty.
  report = MonthLoadReport{};
  // Checked before the unpack, so an invalid month changes nothing.
  if (!month.Valid()) throw IoError("Puantaj ayının tarihleri dönem içinde değil.");
  TIOObj& io = e.io;
  UnpackAppliedProgram(io, archive);
  // The weeks and their calculation are one record of the history, saved with them.
  HourWatch watch(io);
  if (t) watch.Teacher(t);
  watch.AllTeachers(month.p_x1, month.p_x2);

  const std::vector<int> selected = Selected(io, t);
  std::vector<int> matched, unmatched, ambiguous;
  auto add = [](std::vector<int>& list, int no) {
    if (std::find(list.begin(), list.end(), no) == list.end()) list.push_back(no);
  };
  for (int w = 0; w < month.WC; ++w) {
    // Weeks are taken seven days apart from p_x1. For example, p_x1 36 and w 2 give 50.
    const int monday = month.p_x1 + 7 * w;
    const LoadReport r = LoadProgramWeek(e, monday, t);
    report.weeks.push_back({WeekOfTermDay(monday), monday});
    for (int no : r.matched) add(matched, no);
    for (int no : r.unmatched) add(unmatched, no);
    for (int no : r.ambiguous) add(ambiguous, no);
    // The next week decides on carrying this one over by its calculated hours, as it
    // would after a load of this week alone followed by the calculation.
    if (recalc && w + 1 < month.WC)
      for (int no : selected) e.Calc.CalculateWeek(no, monday);
  }
  // A teacher matched in any week is left out of the unmatched and ambiguous lists, even if other
  // weeks missed them.
  auto notMatched = [&](std::vector<int>& list) {
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](int no) { return std::find(matched.begin(), matched.end(), no) != matched.end(); }),
               list.end());
  };
  notMatched(unmatched);
  notMatched(ambiguous);
  report.teachers = {std::move(matched), std::move(unmatched), std::move(ambiguous)};

  // Recalculates all weeks from the month's first Monday after every week is loaded.
  if (recalc) {
    e.RecalcWeeks = month.WC;
    e.Calc.RecalculateAll(month.p_x1);
    report.recalculated = true;
  }
  // The history record closes before the save, so both are stored together.
  watch.Finish(io.SourceOr("Program Al"));
  io.SaveAll();
  report.saved = true;
}

namespace {

// The teachers a load did not reach, for the "UYARI" box (small: a long list is cut).
std::string MissedTeachers(const TIOObj& io, const LoadReport& r) {
  // At most 12 names per list; 15 teachers show 12 names and a line for the other 3.
  constexpr size_t kShown = 12;
  auto names = [&](const std::vector<int>& nos) {
    std::string s;
    for (size_t i = 0; i < nos.size() && i < kShown; ++i) {
      const TeacherType* t = io.Teachers.Find(nos[i]);
      s += "  " + std::to_string(nos[i]) + "  " + (t ? t->Name.Get() : std::string()) + "\n";
    }
    if (nos.size() > kShown) s += "  ... ve " + std::to_string(nos.size() - kShown) + " öğretmen daha\n";
    return s;
  };
  std::string s;
  if (!r.unmatched.empty())
    s += "\nProgramda adı bulunamayan " + std::to_string(r.unmatched.size()) + " öğretmen:\n" + names(r.unmatched);
  if (!r.ambiguous.empty())
    s += "\nAdı listede birden çok öğretmene uyduğu için programı alınmayan " + std::to_string(r.ambiguous.size()) +
         " öğretmen (adları programdakiyle birebir aynı yazılmalı):\n" + names(r.ambiguous);
  return s;
}

}  // namespace

std::string WeekText(const TIOObj& io, int f) {
  return std::to_string(WeekOfTermDay(f)) + ". Hafta  (" + DayToDate(TermDayToDate(io.TermBaseDate, f)) + ")";
}

std::string MonthWeeksText(const DisplayPeriod& month) {
  if (!month.Valid()) return {};
  // The last week is the week of the day six days before p_x2.
  return std::to_string(WeekOfTermDay(month.p_x1)) + ". - " + std::to_string(WeekOfTermDay(month.p_x2 - 6)) +
         ". Hafta  (" + DayToDate(month.p_d1) + " - " + DayToDate(month.p_d2) + ")";
}

std::string LoadReportMessage(const TIOObj& io, const LoadReport& r) {
  // Empty when every teacher was matched, so there is nothing to warn about.
  if (r.unmatched.empty() && r.ambiguous.empty()) return {};
  return "Program " + std::to_string(r.matched.size()) + " öğretmene alındı.\n" + MissedTeachers(io, r);
}

std::string MonthLoadReportMessage(const TIOObj& io, const MonthLoadReport& r) {
  if (r.weeks.empty()) return "Hiçbir hafta alınmadı.";
  const MonthLoadReport::Week& first = r.weeks.front();
  const MonthLoadReport::Week& last = r.weeks.back();
  std::string s = "Ayın " + std::to_string(r.weeks.size()) + " haftası alındı: " + std::to_string(first.week) +
                  ". - " + std::to_string(last.week) + ". hafta (" +
                  DayToDate(TermDayToDate(io.TermBaseDate, first.monday)) + " - " +
                  DayToDate(TermDayToDate(io.TermBaseDate, last.monday + 6)) + ").\n";
  s += "Program " + std::to_string(r.teachers.matched.size()) + " öğretmene alındı.\n";
  return s + MissedTeachers(io, r.teachers);
}

// Returns definitions 7..kPayDefs that are lesson hours, are not calculated, and have a positive
// total for the selected teachers in the week before f. The result is empty when f has no previous
// week in the term.
std::vector<int> CopyCandidates(Engine& e, int f, int t) {
  std::vector<int> defs;
  if (f - 7 < 1) return defs;
  const std::vector<int> selected = Selected(e.io, t);
  for (int k = 7; k <= kPayDefs; ++k) {
    const PayDefEntry& d = e.io.Options.PayDef(k);
    if (d.IsCalculated || !d.IsLesson) continue;
    long long sum = 0;
    for (int no : selected) sum += e.Puan.WeekValue(no, f - 7, k);
    if (sum > 0) defs.push_back(k);
  }
  return defs;
}

// Union over the month's weeks, with duplicates dropped and the result sorted by number.
std::vector<int> CopyCandidates(Engine& e, const DisplayPeriod& month, int t) {
  std::vector<int> defs;
  for (int w = 0; w < month.WC; ++w)
    for (int k : CopyCandidates(e, month.p_x1 + 7 * w, t))
      if (std::find(defs.begin(), defs.end(), k) == defs.end()) defs.push_back(k);
  std::sort(defs.begin(), defs.end());
  return defs;
}

}  // namespace dersova
