/*
 * Manages the list of school years (terms). It covers adding, re-dating, deleting and opening a
 * term, checking typed years, filling the term list view, and copying another term's teachers and
 * options into the open one. Each term's data lives in a folder named by its year under the data
 * root, so changing a year changes which folder the term uses. Refusals the user must see are
 * thrown as TermError with Turkish text.
 */
#include "store/Prog.h"

#include <charconv>
#include <cstring>

#include "store/FileIo.h"

namespace dersova {

namespace {
bool ParseYear(std::string_view text, int& year) {
  // Only plain digit strings of up to nine characters pass, so the value fits an int and signs,
  // blanks or empty text are refused; e.g. "2024" gives 2024, while "20 24" fails.
  if (text.empty() || text.size() > 9) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  year = 0;
  // With at most nine digits from_chars cannot overflow, so its result is not checked.
  std::from_chars(text.data(), text.data() + text.size(), year);
  return true;
}

void CheckYear(const TIOObj& io, int year) {
  if (!InTermYearRange(year))
    throw TermError("Eğitim öğretim yılı " + std::to_string(kFirstEduYear) + " ile " + std::to_string(kLastEduYear) +
                    " arasında olmalı: " + std::to_string(year));
  if (FindTermByYear(io.Progs, year))
    throw TermError(std::to_string(year) + " - " + std::to_string(year + 1) + " eğitim öğretim yılı zaten var.");
}
}  // namespace

ProgType& TermOrThrow(TIOObj& io, int no) {
  ProgType* p = io.Progs.Find(no);
  if (!p) throw TermError("Eğitim öğretim yılı bulunamadı (No " + std::to_string(no) + ").");
  return *p;
}

// FindTermByYear gives 0 when no term has the year, so a year is valid only when it is in range
// and unused.
bool ValidTermYear(const ProgList& progs, int year) { return InTermYearRange(year) && FindTermByYear(progs, year) == 0; }

bool ValidTermYearText(const ProgList& progs, std::string_view text) {
  int year;
  return ParseYear(text, year) && ValidTermYear(progs, year);
}

std::string NextYearText(std::string_view text) {
  int year;
  if (!ParseYear(text, year)) return {};
  return std::to_string(static_cast<long long>(year) + 1);
}

fs::path TermFolderOf(const TIOObj& io, const ProgType& term) { return io.DataRoot / std::to_string(term.EduYear); }

int FindTermByYear(const ProgList& progs, int year) {
  for (const auto& p : progs)
    if (p->EduYear == year) return p->No;
  return 0;
}

int AddTerm(TIOObj& io, int year) {
  CheckYear(io, year);
  ProgType term;
  NewRecord(io.Progs, term);
  term.EduYear = year;
  term.Current = 0;
  // Checked after CheckYear, so a bad or duplicate year is reported before a full list.
  if (term.No == 0) throw TermError("Eğitim öğretim yılı listesi dolu.");
  return io.Progs.AddRecord(term).No;
}

void SetTermYear(TIOObj& io, int no, int year) {
  ProgType& p = TermOrThrow(io, no);
  // The term is looked up first, so an unknown No is reported before the year; the term's own year
  // counts as taken, so setting it again throws.
  CheckYear(io, year);
  p.EduYear = year;
}

std::string SetTermYearQuestion(const TIOObj& io, int no, int year) {
  const ProgType* p = io.Progs.Find(no);
  std::error_code ec;
  // Asks only when the year really changes and the old year's folder exists, since only then does
  // the term's data drop out of view.
  if (!p || p->EduYear == year || !fs::is_directory(TermFolderOf(io, *p), ec)) return {};
  const std::string old = std::to_string(p->EduYear) + " - " + std::to_string(p->EduYear + 1);
  return std::string(no == io.CurrentProgNo ? "Açık olan " : "") + old +
         " eğitim öğretim yılının öğretmenleri ve puantajları \"" + std::to_string(p->EduYear) +
         "\" klasöründe kalacak. Yıl " + std::to_string(year) + " olunca bu dönem \"" + std::to_string(year) +
         "\" klasörünü kullanır ve verileri görünmez (yıl geri alınınca yine görünür).\n\nYıl değiştirilsin mi?";
}

bool CanDeleteTerm(const TIOObj& io, int no) {
  // Term 1, the open term and the only remaining term are never deletable.
  return io.Progs.Count() > 1 && no != 1 && no != io.CurrentProgNo && io.Progs.Contains(no);
}

void DeleteTerm(TIOObj& io, int no) {
  TermOrThrow(io, no);
  if (!CanDeleteTerm(io, no))
    throw TermError(no == io.CurrentProgNo ? "Açık olan eğitim öğretim yılı silinemez."
                                           : "Bu eğitim öğretim yılı silinemez.");
  io.Progs.DeleteRecord(no);
}

void OpenTermNo(TIOObj& io, int no) {
  TermOrThrow(io, no);
  for (auto& p : io.Progs) p->Current = p->No == no ? 1 : 0;
  io.SaveAll();
}

void FillTermView(TViewObj& view, const ProgList& progs, int exceptNo) {
  view.ViewKind = kViewTerms;
  view.Headers = HeaderSet(kViewTerms);
  view.ColKinds.fill(2);
  view.ColKinds[0] = 0;
  view.ColKinds[1] = 1;
  view.Rows.fill(0);
  int n = 0;
  for (const auto& p : progs)
    if (p->No != exceptNo) view.Rows[++n] = p->No;
  view.RowCount = n;
}

TermButtons TermButtonState(const TIOObj& io, int selectedNo, std::string_view yearText) {
  return {CanDeleteTerm(io, selectedNo), !io.Progs.Empty(), ValidTermYearText(io.Progs, yearText)};
}

CopyTermResult CopyTerm(TIOObj& io, const fs::path& sourceFolder) {
  CopyTermResult r;
  // Every timesheet ends empty: the copied teachers' are not even read, and then the open
  // term's own (the list's first ones, before those appended) are cleared.
  const int before = io.Teachers.Count();
  r.teachers = ImportTeachers(io, sourceFolder, false);
  // What the emptied timesheets held goes into the history with the copy.
  static const TeacherType empty{};
  std::vector<HistoryTeacher> cleared;
  for (int i = 0; i < before; ++i) {
    TeacherType& t = io.Teachers[i];
    // Diffing against an all-zero teacher lists every non-empty cell, so the history keeps them
    // before Dy is zeroed.
    auto cells = DiffTeacherHours(&t, &empty);
    if (!cells.empty()) cleared.push_back({t.No, t.Name.Get(), std::move(cells)});
    std::memset(t.Dy, 0, sizeof t.Dy);
  }
  // One history record covers the whole copy, and none is made when no timesheet held anything.
  if (!cleared.empty()) io.PendingHistory.push_back(MakeHistoryRecord(io.SourceOr("Dönem Kopyala"), std::move(cleared)));
  r.options = ImportOptions(io, sourceFolder);
  io.SaveAll();
  return r;
}

int TeachersWithEntries(const TIOObj& io) {
  int n = 0;
  for (const auto& t : io.Teachers) {
    bool any = false;
    // A teacher counts once when any day or hour has an absence, a holiday or a non-zero count;
    // the day loop stops at the first such day.
    for (const DayEntry& d : t->Dy) {
      if (d.DayAbsence || d.DayHoliday) any = true;
      for (const HourEntry& h : d.Hours) {
        if (h.Absence || h.Holiday) any = true;
        for (Byte c : h.Counts) any = any || c != 0;
      }
      if (any) break;
    }
    n += any;
  }
  return n;
}

std::string CopyTermQuestion(int teachersWithEntries) {
  return "Kopyalama bütün puantajları boşaltacak; " + std::to_string(teachersWithEntries) +
         " öğretmenin girişleri silinecek.\n\nÖnce açık dönemin yedeği alınacak.\n\nDevam edilsin mi?";
}

std::string CopyBackupName(std::time_t now) {
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[32];
  // Seconds are included, so backups taken a second or more apart get distinct names.
  std::strftime(buf, sizeof buf, "KOPYA-ONCESI-%Y%m%d-%H%M%S", &tm);
  return buf;
}

std::string CopyTermReport(const TermCopyOutcome& o) {
  // Short lines: the "UYARI" box is small.
  const auto& t = o.result.teachers;
  // When the source's teachers were not opened, the count line is replaced by a note that the
  // source term has no teachers.
  std::string s = t.opened ? std::to_string(t.added) + " öğretmen kopyalandı.\n" : "Kaynak dönemde öğretmen yok.\n";
  if (t.sameName) s += std::to_string(t.sameName) + " öğretmen aynı adla listede olduğu için atlandı.\n";
  if (t.renumbered) s += std::to_string(t.renumbered) + " öğretmene yeni numara verildi.\n";
  switch (o.result.options) {
    case ImportOptionsResult::Copied: s += "Ayarlar kopyalandı.\n"; break;
    case ImportOptionsResult::NoFile: s += "Kaynak dönemde ayar dosyası yok; ayarlar değişmedi.\n"; break;
    case ImportOptionsResult::TooShort: s += "Kaynak dönemin ayar dosyası bozuk; ayarlar kopyalanmadı.\n"; break;
  }
  s += "Puantajlar boşaltıldı.\n";
  if (!o.backup.empty()) s += "Önceki veriler: " + o.backup.filename().string();
  return s;
}

}  // namespace dersova
