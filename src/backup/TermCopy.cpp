/*
 * Copies another term's teachers and settings into the open term. The open term is backed up
 * first, under a name that no existing file or link holds. Returns the source year, the backup
 * path and the copy's result, and tells onStep, when it is set, as each long step begins.
 */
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
  // Two copies in one second must not write one backup over the other.
  const std::string name = CopyBackupName(now);
  fs::path backup = BackupPath(io.BackupFolder(), name);
  std::error_code ec;
  // Tries name-2, name-3 and so on; because symlink_status is used, a dangling link also counts as
  // taken.
  for (int n = 2; fs::exists(fs::symlink_status(backup, ec)); ++n)
    backup = BackupPath(io.BackupFolder(), name + "-" + std::to_string(n));
  step("Açık dönemin yedeği alınıyor...");
  BackupTermTo(io, backup);
  o.backup = backup;
  step("Öğretmenler ve ayarlar kopyalanıyor...");
  o.result = CopyTerm(io, folder);
  return o;
}

}  // namespace dersova
