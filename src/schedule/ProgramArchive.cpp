#include "schedule/ProgramArchive.h"

#include <fstream>

#include "archive/BackObj.h"
#include "schedule/FetImport.h"
#include "store/Cp1254.h"
#include "store/FileIo.h"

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
  fs::create_directories(folder, ec);
  TBackObj set;
  set.SetCompanionFiles(folder);
  set.Unpack(archive);
}

}  // namespace

std::string ProgramNameError(const std::string& name) {
  if (name.empty()) return "Dosya adı boş olamaz.";
  if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos)
    return "Dosya adında \"/\" ve \"\\\" kullanılamaz.";
  if (name.find("..") != std::string::npos) return "Dosya adında \"..\" kullanılamaz.";
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7F) return "Dosya adında denetim karakteri kullanılamaz.";
  if (Cp1254ToUtf8(Utf8ToCp1254(name)) != name)
    return "Dosya adında Türkçe kod sayfasında olmayan bir karakter var.";
  return "";
}

bool PackCompanionProgram(const TIOObj& io, int n) {
  TPrmObj prm;
  prm.CompanionRoot = io.CompanionRoot;
  const fs::path folder = prm.ProgramFolder(n);
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return false;
  PackFolder(folder, CaselessPath(folder, "planokart.zip"));
  return true;
}

void PrepareProgram(const TIOObj& io, TPrmObj& prm, const fs::path& archive) {
  UnpackInto(io.TempFolder(), archive);
  prm.Folder = io.TempFolder();
  prm.ReadAll();
  prm.WriteAll();
}

fs::path SaveAppliedProgram(const TIOObj& io, const std::string& name) {
  if (const std::string err = ProgramNameError(name); !err.empty()) throw IoError(err);
  const fs::path archive = io.TermFolder / (name + ".rar");
  PackFolder(io.TempFolder(), archive);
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
