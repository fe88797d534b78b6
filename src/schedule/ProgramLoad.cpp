#include "schedule/ProgramLoad.h"

#include <algorithm>
#include <string>

#include "archive/BackObj.h"
#include "schedule/ProgramArchive.h"

namespace dersova {

namespace {

std::vector<int> Selected(const TIOObj& io, int t) {
  std::vector<int> list;
  if (t != 0) {
    if (io.Teachers.Find(t)) list.push_back(t);
  } else {
    for (const auto& r : io.Teachers) list.push_back(r->No);
  }
  return list;
}

bool EndsWithRar(const std::string& name) {
  if (name.size() < 4) return false;
  std::string ext = name.substr(name.size() - 4);
  for (auto& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return ext == ".rar";
}

}  // namespace

std::vector<std::string> AppliedPrograms(const TIOObj& io) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(io.TermFolder, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec) && EndsWithRar(it->path().filename().string()))
      names.push_back(it->path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

LoadReport LoadProgramArchive(Engine& e, const fs::path& archive, int f, int t, bool saveTerm) {
  TIOObj& io = e.io;
  std::error_code ec;
  if (!fs::is_regular_file(archive, ec)) throw IoError("Program dosyası bulunamadı: " + archive.string());
  RefuseNonCompanionArchive(archive);
  TBackObj set;
  set.SetCompanionFiles(io.TermFolder);
  set.Unpack(archive);
  if (saveTerm) io.SaveAll();

  TTransObj trans(e);
  trans.Folder = io.TermFolder;
  trans.FirstDay = f;
  const std::vector<int> selected = Selected(io, t);
  // Whether the previous week was worked at all ("Genel Toplam"), before this week changes.
  long long previous = 0;
  if (trans.Week() > 1 && f - 7 >= 1)
    for (int no : selected) previous += e.Puan.WeekValue(no, f - 7, 30);
  LoadReport report = trans.LoadWeekProgram(f, t);
  for (int no : selected) {
    if (previous > 0) trans.CopyPreviousWeek(no);
    trans.CopyClassTeacherWeek(no);
  }
  return report;
}

std::string LoadReportMessage(const TIOObj& io, const LoadReport& r) {
  if (r.unmatched.empty() && r.ambiguous.empty()) return {};
  // The "UYARI" box is small: a long list is cut after a few names.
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
  std::string s = "Program " + std::to_string(r.matched.size()) + " öğretmene alındı.\n";
  if (!r.unmatched.empty())
    s += "\nProgramda adı bulunamayan " + std::to_string(r.unmatched.size()) + " öğretmen:\n" + names(r.unmatched);
  if (!r.ambiguous.empty())
    s += "\nAdı listede birden çok öğretmene uyduğu için programı alınmayan " + std::to_string(r.ambiguous.size()) +
         " öğretmen (adları programdakiyle birebir aynı yazılmalı):\n" + names(r.ambiguous);
  return s;
}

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

}  // namespace dersova
