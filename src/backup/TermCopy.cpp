#include "backup/TermCopy.h"

#include "backup/Backup.h"
#include "store/FileIo.h"

namespace dersova {

TermCopyOutcome CopyTermFrom(TIOObj& io, int sourceNo, std::time_t now,
                             const std::function<void(const std::string&)>& onStep) {
  auto step = [&](const char* text) {
    if (onStep) onStep(text);
  };
  const ProgType& src = TermOrThrow(io, sourceNo);
  if (sourceNo == io.CurrentProgNo) throw TermError("Açık olan eğitim öğretim yılı kendisine kopyalanamaz.");
  TermCopyOutcome o;
  o.sourceYear = src.EduYear;
  const fs::path folder = TermFolderOf(io, src);
  CreateFolderQuietly(io.BackupFolder());
  const std::string name = CopyBackupName(now);
  step("Açık dönemin yedeği alınıyor...");
  BackupTerm(io, io.BackupFolder(), name);
  o.backup = BackupPath(io.BackupFolder(), name);
  step("Öğretmenler ve ayarlar kopyalanıyor...");
  o.result = CopyTerm(io, folder);
  return o;
}

}  // namespace dersova
