#include "store/Prog.h"

#include <charconv>

#include "backup/Backup.h"
#include "store/FileIo.h"

namespace dersova {

namespace {
bool ParseYear(std::string_view text, int& year) {
  if (text.empty() || text.size() > 9) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  year = 0;
  std::from_chars(text.data(), text.data() + text.size(), year);
  return true;
}

ProgType& TermOrThrow(TIOObj& io, int no) {
  ProgType* p = io.Progs.Find(no);
  if (!p) throw TermError("Eğitim öğretim yılı bulunamadı (No " + std::to_string(no) + ").");
  return *p;
}

void CheckYear(const TIOObj& io, int year) {
  if (year <= 2010) throw TermError("Eğitim öğretim yılı 2010'dan büyük olmalı: " + std::to_string(year));
  if (FindTermByYear(io.Progs, year))
    throw TermError(std::to_string(year) + " - " + std::to_string(year + 1) + " eğitim öğretim yılı zaten var.");
}
}  // namespace

bool ValidTermYear(const ProgList& progs, int year) { return year > 2010 && FindTermByYear(progs, year) == 0; }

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
  if (term.No == 0) throw TermError("Eğitim öğretim yılı listesi dolu.");
  return io.Progs.AddRecord(term).No;
}

void SetTermYear(TIOObj& io, int no, int year) {
  ProgType& p = TermOrThrow(io, no);
  CheckYear(io, year);
  p.EduYear = year;
}

bool CanDeleteTerm(const TIOObj& io, int no) {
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

int RowAfterDelete(int row, int countAfter) {
  if (countAfter <= 1) return 1;
  return row > countAfter ? countAfter : row;
}

CopyTermResult CopyTerm(TIOObj& io, const fs::path& sourceFolder) {
  CopyTermResult r;
  r.teachers = ImportTeachers(io, sourceFolder);
  ClearAllTimesheets(io);
  r.options = ImportOptions(io, sourceFolder);
  io.SaveAll();
  return r;
}

int TeachersWithEntries(const TIOObj& io) {
  int n = 0;
  for (const auto& t : io.Teachers) {
    bool any = false;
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

std::string CopyTermQuestion(int teachersWithEntries, int sourceYear) {
  return "Açık dönemde " + std::to_string(teachersWithEntries) +
         " öğretmenin puantajında giriş var.\n\n" + std::to_string(sourceYear) + " - " +
         std::to_string(sourceYear + 1) +
         " döneminden kopyalama, açık dönemdeki bütün öğretmenlerin puantajlarını boşaltacak "
         "(girilen dersler, devamsızlıklar ve tatiller silinecek).\n\n"
         "Kopyalamadan önce açık dönemin yedeği \"yedekler\" klasörüne alınacak.\n\n"
         "Devam etmek istiyor musunuz?";
}

std::string CopyBackupName(std::time_t now) {
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "KOPYA-ONCESI-%Y%m%d-%H%M%S", &tm);
  return buf;
}

TermCopyOutcome CopyTermFrom(TIOObj& io, int sourceNo, std::time_t now) {
  ProgType& src = TermOrThrow(io, sourceNo);
  if (sourceNo == io.CurrentProgNo) throw TermError("Açık olan eğitim öğretim yılı kendisine kopyalanamaz.");
  TermCopyOutcome o;
  o.sourceYear = src.EduYear;
  const fs::path folder = TermFolderOf(io, src);
  CreateFolderQuietly(io.BackupFolder());
  const std::string name = CopyBackupName(now);
  BackupTerm(io, io.BackupFolder(), name);
  o.backup = BackupPath(io.BackupFolder(), name);
  o.result = CopyTerm(io, folder);
  return o;
}

std::string CopyTermReport(const TermCopyOutcome& o) {
  const auto& t = o.result.teachers;
  std::string s = std::to_string(o.sourceYear) + " - " + std::to_string(o.sourceYear + 1) + " döneminden kopyalandı.\n\n";
  if (!t.opened)
    s += "Kaynak dönemde öğretmen dosyası yok; öğretmen kopyalanmadı.\n";
  else
    s += std::to_string(t.added) + " öğretmen kopyalandı.\n";
  if (t.sameName)
    s += std::to_string(t.sameName) + " öğretmen aynı adla listede olduğu için kopyalanmadı.\n";
  if (t.renumbered)
    s += std::to_string(t.renumbered) + " öğretmenin numarası kullanımda olduğu için yeni numara verildi.\n";
  switch (o.result.options) {
    case ImportOptionsResult::Copied: s += "Ayarlar kopyalandı.\n"; break;
    case ImportOptionsResult::NoFile: s += "Kaynak dönemde ayar dosyası yok; ayarlar olduğu gibi kaldı.\n"; break;
    case ImportOptionsResult::TooShort:
      s += "Kaynak dönemin ayar dosyası eksik ya da bozuk; ayarlar kopyalanmadı, olduğu gibi kaldı.\n";
      break;
  }
  s += "Bütün puantajlar boşaltıldı.\n";
  if (!o.backup.empty()) s += "\nKopyalamadan önceki veriler \"" + o.backup.filename().string() + "\" yedeğinde.";
  return s;
}

}  // namespace dersova
