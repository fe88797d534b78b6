#include "schedule/ProgramArchive.h"


#include "archive/BackObj.h"
#include "schedule/FetImport.h"
#include "store/Cp1254.h"
#include "store/FileIo.h"
#include "store/Text.h"

namespace dersova {

namespace {

// A set file that is missing reads as empty; packing needs it to be there.
void CreateMissing(const TBackObj& set) {
  for (int k = 2; k <= set.FileCount; ++k) {
    std::error_code ec;
    if (!fs::exists(set.FileNames[k - 1], ec)) WriteFileAtomic(set.FileNames[k - 1], std::string_view());
  }
}

void PackFolder(const fs::path& folder, const fs::path& archive) {
  TBackObj set;
  set.SetCompanionFiles(folder);
  CreateMissing(set);
  set.WriteSizeTable();
  set.Pack(archive);
}

void UnpackInto(const fs::path& folder, const fs::path& archive) {
  std::error_code ec;
  if (!fs::is_regular_file(archive, ec)) throw IoError("Program dosyası bulunamadı: " + archive.string());
  CreateFolders(folder, ec);
  TBackObj set;
  set.SetCompanionFiles(folder);
  set.Unpack(archive);
}

// The archive is packed again only when it is missing or a file of the set changed
// after it: the program editor packs its changes into it, and a selection must not
// throw them away. The size table is not counted: packing rewrites it.
bool ArchiveOlderThanSet(const fs::path& folder, const fs::path& archive) {
  std::error_code ec;
  const auto packed = fs::last_write_time(archive, ec);
  if (ec) return true;
  TBackObj set;
  set.SetCompanionFiles(folder);
  for (int k = 2; k <= set.FileCount; ++k) {
    const auto changed = fs::last_write_time(set.FileNames[k - 1], ec);
    if (!ec && changed > packed) return true;
  }
  return false;
}

}  // namespace

std::string ProgramNameError(const std::string& name) {
  // A blank name would make " .rar", one with a leading point a hidden file.
  if (CollapseSpaces(name).empty()) return "Dosya adı boş olamaz.";
  if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos)
    return "Dosya adında \"/\" ve \"\\\" kullanılamaz.";
  if (name.find("..") != std::string::npos) return "Dosya adında \"..\" kullanılamaz.";
  if (name.front() == '.') return "Dosya adı nokta ile başlayamaz.";
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7F) return "Dosya adında denetim karakteri kullanılamaz.";
  if (Cp1254ToUtf8(Utf8ToCp1254(name)) != name)
    return "Dosya adında Türkçe kod sayfasında olmayan bir karakter var.";
  return "";
}

void RefuseNonCompanionArchive(const fs::path& archive) {
  // Both sets begin with the same 80-byte size table. A term backup's names five files
  // and leaves the sixth entry 0; a companion set's sixth file is "teacher.prg", which a
  // program to load from holds at least one teacher record of (a short last record
  // after it is the companion program's own and stays readable). Only the table is
  // inflated: an archive the table cannot be read from is left to the unpacking.
  dersova::SizeTable table{};
  if (!ReadArchiveSizeTable(archive, table)) return;
  constexpr int kTeacherFile = 6;
  if (table.sizes[kTeacherFile - 1] < static_cast<Integer>(sizeof(PrgTeacher)))
    throw ArchiveError("\"" + archive.filename().string() +
                       "\" bir ders programı arşivi değil: içinde programın öğretmen dosyası yok (bir dönem yedeği "
                       "olabilir). Hiçbir şey değiştirilmedi.");
}

bool PackCompanionProgram(const TIOObj& io, int n) {
  TPrmObj prm;
  prm.CompanionRoot = io.CompanionRoot;
  const fs::path folder = prm.ProgramFolder(n);
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return false;
  const fs::path archive = CaselessPath(folder, "planokart.zip");
  if (!ArchiveOlderThanSet(folder, archive)) return true;
  PackFolder(folder, archive);
  return true;
}

void PrepareProgram(const TIOObj& io, TPrmObj& prm, const fs::path& archive) {
  UnpackInto(io.TempFolder(), archive);
  prm.Folder = io.TempFolder();
  prm.ReadAll();
  prm.WriteAll();
}

std::string AppliedProgramOverwriteQuestion(const TIOObj& io, const std::string& name) {
  std::error_code ec;
  if (name.empty() || !fs::exists(fs::symlink_status(io.TermFolder / (name + ".rar"), ec))) return {};
  return "\"" + name + ".rar\" adlı uygulanan program zaten var.\n\nÜzerine yazılsın mı?";
}

fs::path SaveAppliedProgram(const TIOObj& io, const std::string& name) {
  return SaveAppliedProgramFrom(io, io.TempFolder(), name);
}

fs::path SaveAppliedProgramFrom(const TIOObj& io, const fs::path& folder, const std::string& name) {
  if (const std::string err = ProgramNameError(name); !err.empty()) throw IoError(err);
  const fs::path archive = io.TermFolder / (name + ".rar");
  PackFolder(folder, archive);
  return archive;
}

void OpenProgramForEdit(const TIOObj& io, TPrmObj& prm, const fs::path& archive) {
  UnpackInto(io.TempFolder(), archive);
  prm.Folder = io.TempFolder();
  prm.ReadAll();
}

void CloseProgramEdit(const TIOObj& io, TPrmObj& prm, const fs::path& archive) {
  // Written with every slot's link derived again, so the archive never carries a
  // lesson link that its teachers' slots do not show.
  prm.Folder = io.TempFolder();
  if (IsFetSet(prm.Folder)) CarrySubjectLinks(io, prm);
  prm.WriteAll();
  PackFolder(io.TempFolder(), archive);
}

void PackTempInto(const TIOObj& io, const fs::path& archive) { PackFolder(io.TempFolder(), archive); }

}  // namespace dersova
