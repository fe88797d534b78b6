// Terms (school years) and the teachers of a staff-list workbook.
#include <charconv>
#include <cstdio>
#include <ctime>

#include "backup/TermCopy.h"
#include "cli/Commands.h"
#include "refdata/StaffImport.h"
#include "store/Prog.h"

namespace dersova::cli {

namespace {

bool ParseYearArg(const std::string& s, int& year) {
  // Strings longer than 9 characters are refused, so every accepted value fits in an int.
  // from_chars must consume the whole string, so "2025x" fails. A leading minus is accepted, but a
  // plus sign or spaces are not.
  if (s.empty() || s.size() > 9) return false;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), year);
  return ec == std::errc() && end == s.data() + s.size();
}

int TermNoOfYear(const TIOObj& io, int year) {
  // A result of 0 means no term has that year. The thrown TermError names the school year, for
  // example "2025 - 2026".
  const int no = FindTermByYear(io.Progs, year);
  if (!no)
    throw TermError(std::to_string(year) + " - " + std::to_string(year + 1) + " eğitim öğretim yılı bulunamadı.");
  return no;
}

int Terms(TIOObj& io, const Args& args, std::ostream& out) {
  if (!ParseArgs(args, 0, 0, {}, {}).ok) return UsageOf(args[0]);
  io.OpenTerm();
  out << "[";
  bool first = true;
  for (const auto& p : io.Progs) {
    // "open" marks the term whose No equals io.CurrentProgNo. "canDelete" and the folder are
    // computed for each term as it is written.
    out << (first ? "\n" : ",\n") << "  {\"No\": " << p->No << ", \"RecNo\": " << p->RecNo
        << ", \"EduYear\": " << p->EduYear << ", \"open\": " << (p->No == io.CurrentProgNo ? "true" : "false")
        << ", \"canDelete\": " << (CanDeleteTerm(io, p->No) ? "true" : "false")
        << ", \"folder\": " << JsonString(TermFolderOf(io, *p).string()) << "}";
    first = false;
  }
  // Unlike the teachers list, an empty terms list still prints the brackets on two lines.
  out << "\n]\n";
  return 0;
}

int TermAdd(TIOObj& io, const Args& args, std::ostream&) {
  const ParsedArgs p = ParseArgs(args, 1, 1, {}, {});
  int year;
  if (!p.ok || !ParseYearArg(p.positional[0], year)) return UsageOf(args[0]);
  io.OpenTerm();
  // AddTerm changes only the list in memory, and SaveProgs then writes it out.
  AddTerm(io, year);
  io.SaveProgs();
  Say() << year << " - " << year + 1 << " eğitim öğretim yılı eklendi.\n";
  return 0;
}

int TermOpen(TIOObj& io, const Args& args, std::ostream&) {
  const ParsedArgs p = ParseArgs(args, 1, 1, {}, {});
  int year;
  if (!p.ok || !ParseYearArg(p.positional[0], year)) return UsageOf(args[0]);
  io.OpenTerm();
  // The year is first turned into a term number. An unknown year throws before anything is opened.
  OpenTermNo(io, TermNoOfYear(io, year));
  Say() << year << " - " << year + 1 << " eğitim öğretim yılı açıldı.\n";
  return 0;
}

int TermCopy(TIOObj& io, const Args& args, std::ostream&) {
  const ParsedArgs p = ParseArgs(args, 1, 1, {}, {"--yes"});
  int year;
  if (!p.ok || !ParseYearArg(p.positional[0], year)) return UsageOf(args[0]);
  io.OpenTerm();
  const int no = TermNoOfYear(io, year);
  // The copy clears every timesheet, so it is refused with exit code 1 while any teacher has
  // entries, unless --yes is given. With no entries, no confirmation is needed.
  if (const int n = TeachersWithEntries(io); n > 0 && !p.Has("--yes")) {
    std::fprintf(stderr,
                 "Açık dönemde %d öğretmenin puantajında giriş var; kopyalama bütün puantajları boşaltır. "
                 "Kopyalamak için komutu --yes ile verin (önce açık dönemin yedeği alınır).\n",
                 n);
    return 1;
  }
  // The current time from std::time is passed to CopyTermFrom.
  const TermCopyOutcome o = CopyTermFrom(io, no, std::time(nullptr));
  Say() << CopyTermReport(o) << "\n";
  return 0;
}

int ImportTeachersCommand(TIOObj& io, const Args& args, std::ostream&) {
  const ParsedArgs p = ParseArgs(args, 1, 1, {}, {});
  // An empty path is a usage error.
  if (!p.ok || p.positional[0].empty()) return UsageOf(args[0]);
  io.OpenTerm();
  const StaffImportResult r = ImportTeachersFromWorkbook(io, p.positional[0]);
  Say() << StaffImportReport(r) << "\n";
  return 0;
}

const Registrar kTerms({"terms", "", "eğitim öğretim yıllarını JSON olarak listeler", false, Terms});
const Registrar kTermAdd({"term-add", "YIL", "YIL - YIL+1 eğitim öğretim yılını ekler", true, TermAdd});
const Registrar kTermOpen({"term-open", "YIL", "YIL eğitim öğretim yılını açık dönem yapar", true, TermOpen});
const Registrar kTermCopy({"term-copy", "KAYNAK_YIL [--yes]",
                           "KAYNAK_YIL döneminin öğretmenlerini ve ayarlarını açık döneme kopyalar, "
                           "bütün puantajları boşaltır",
                           true, TermCopy});
const Registrar kImportTeachers({"import-teachers", "DOSYA",
                                 "personel listesi Excel dosyasındaki (.xls, .xlsx) öğretmenleri ekler", true,
                                 ImportTeachersCommand});

}  // namespace

}  // namespace dersova::cli
