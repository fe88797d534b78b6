#include "store/TermStore.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "store/Calendar.h"
#include "store/FileIo.h"
#include "store/OptionDefaults.h"

namespace dersova {

fs::path ResolveDriveRoot(const std::optional<std::string>& driveOption) {
  if (driveOption && !driveOption->empty()) return fs::path(*driveOption);
  if (const char* env = std::getenv("DERSOVA_DRIVE"); env && *env) return fs::path(env);
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home);
  return fs::current_path();
}

TIOObj::TIOObj(fs::path driveRoot)
    : DriveRoot(std::move(driveRoot)),
      DataRoot(DriveRoot / "Ordema" / "Dersova"),
      CompanionRoot(DriveRoot / "Ordema" / "Planokart"),
      GlobalFile(DriveRoot / "Ordema" / "global.prg") {}

namespace {

template <typename T>
void LoadList(RecordList<T>& list, const fs::path& path) {
  list.Clear();
  std::unique_ptr<T> pending;
  const bool opened = ReadRecords(
      path, sizeof(T),
      [&]() -> void* {
        if (!pending) pending = list.TakeSpare();
        return pending.get();
      },
      [&]() { list.AppendLoaded(std::move(pending)); });
  pending.reset();
  list.DropSpares();
  if (!opened) WriteFileAtomic(path, std::string_view());  // a missing list file is created empty
  list.RebuildIndex();
}

template <typename T>
void SaveList(const RecordList<T>& list, const fs::path& path) {
  WriteFileAtomic(path, [&](const BlockSink& sink) {
    // Small records are gathered so that the write calls stay few.
    constexpr size_t kChunk = 1 << 20;
    if (sizeof(T) >= kChunk / 4) {
      for (const auto& p : list) sink(p.get(), sizeof(T));
      return;
    }
    std::string buf;
    buf.reserve(kChunk);
    for (const auto& p : list) {
      buf.append(reinterpret_cast<const char*>(p.get()), sizeof(T));
      if (buf.size() >= kChunk) {
        sink(buf.data(), buf.size());
        buf.clear();
      }
    }
    if (!buf.empty()) sink(buf.data(), buf.size());
  });
}

// Reads the first record of a single-record file; false when missing or short.
bool LoadFirstRecord(const fs::path& path, void* record, size_t size) {
  bool got = false;
  std::string buf(size, '\0');
  ReadRecords(
      path, size, [&]() -> void* { return buf.data(); },
      [&]() {
        if (!got) std::memcpy(record, buf.data(), size);
        got = true;
      });
  return got;
}

}  // namespace

int TIOObj::EduYear() const {
  const ProgType* p = CurrentTerm();
  return p ? p->EduYear : 0;
}

std::string TIOObj::InstitutionCode() const {
  const ProgType* p = Progs.Find(1);
  return p ? p->Kurum_Kodu.Get() : std::string();
}

fs::path TIOObj::PreviousTermFolder() const {
  if (CurrentProgNo < 2) return TermFolder;
  return DataRoot / std::to_string(EduYear() - 1);
}

void TIOObj::OpenTerm() { OpenTerm(TodayDate()); }

void TIOObj::OpenTerm(int today) {
  // The data root is made on first use; a missing or read-only drive root then
  // fails on the first file operation with the path named.
  CreateFolderQuietly(DriveRoot / "Ordema");
  CreateFolderQuietly(DataRoot);

  const fs::path progFile = DataRoot / "prog.fr2";
  LoadList(Progs, progFile);
  if (Progs.Empty()) {
    ProgType term;
    NewRecord(Progs, term);
    term.EduYear = SchoolYearOf(today);
    term.Current = 1;
    Progs.AddRecord(term);
    SaveList(Progs, progFile);
    LoadList(Progs, progFile);
  }

  // Exactly one term is expected to be marked; when none is, the first one is opened.
  CurrentProgNo = Progs[0].No;
  for (const auto& p : Progs)
    if (p->Current == 1) {
      CurrentProgNo = p->No;
      break;
    }
  TermFolder = DataRoot / std::to_string(EduYear());

  CreateFolderQuietly(TermFolder);
  CreateFolderQuietly(BackupFolder());
  CreateFolderQuietly(TempFolder());

  LoadOptions();
  LoadGlobal();

  LoadList(Months, TermFile("month.fr2"));
  LoadList(Macros, TermFile("macro.fr2"));
  LoadList(Teachers, TermFile("teacher.fr2"));
  LoadList(Holidays, TermFile("holiday.fr2"));
  TermBaseDate = TermBaseDateOf(EduYear());
}

void TIOObj::LoadOptions() {
  const fs::path path = TermFile("option.fr2");
  if (!LoadFirstRecord(path, &Options, sizeof Options)) {
    SetOptionDefaults(Options);
    WriteFileAtomic(path, std::string_view(reinterpret_cast<const char*>(&Options), sizeof Options));
  }
}

void TIOObj::LoadGlobal() {
  if (!LoadFirstRecord(GlobalFile, &GlobalData, sizeof GlobalData)) {
    std::memset(&GlobalData, 0, sizeof GlobalData);
    CreateFolderQuietly(GlobalFile.parent_path());
    WriteFileAtomic(GlobalFile, std::string_view(reinterpret_cast<const char*>(&GlobalData), sizeof GlobalData));
  }
}

// Overwrites the first record and keeps whatever the file holds after it.
// A file that is gone at save time is an error, as the record was read from it.
void TIOObj::SaveFirstRecord(const fs::path& path, const void* record, size_t size) {
  std::string old = ReadWholeFile(path);
  if (old.size() < size) old.resize(size);
  std::memcpy(old.data(), record, size);
  WriteFileAtomic(path, old);
}

void TIOObj::SaveOptions() { SaveFirstRecord(TermFile("option.fr2"), &Options, sizeof Options); }
void TIOObj::SaveGlobal() { SaveFirstRecord(GlobalFile, &GlobalData, sizeof GlobalData); }
void TIOObj::SaveProgs() { SaveList(Progs, DataRoot / "prog.fr2"); }
void TIOObj::SaveMonths() { SaveList(Months, TermFile("month.fr2")); }
void TIOObj::SaveTeachers() { SaveList(Teachers, TermFile("teacher.fr2")); }
void TIOObj::SaveHolidays() { SaveList(Holidays, TermFile("holiday.fr2")); }
void TIOObj::SaveMacros() { SaveList(Macros, TermFile("macro.fr2")); }

void TIOObj::SaveAll() {
  SaveProgs();
  SaveOptions();
  SaveMonths();
  SaveTeachers();
  SaveMacros();
  SaveHolidays();
  SaveGlobal();
}

}  // namespace dersova
