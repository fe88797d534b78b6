#pragma once
// The update check: looks in the update bucket for a newer copy of the running
// program file and puts it in place of that file, keeping the previous one as
// "old" + name. A download is installed only when its detached Ed25519 signature
// (the object "<name>.sig") verifies against the operator's public key, and only
// when the program's folder and file are writable.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "backup/AWS3Client.h"

namespace dersova {

namespace fs = std::filesystem;

inline constexpr const char* kUpdateLogClass = "TAWS3ClientUpdateProgram";
// How often a check may run at most.
inline constexpr std::chrono::minutes kUpdateCheckPeriod{10};

// The running executable's own path.
fs::path RunningProgramFile();

// True when sig (64 raw bytes, or their base64 text) is data's Ed25519 signature by the
// key (32 bytes in base64).
bool VerifyUpdateSignature(const std::string& data, const std::string& sig, const std::string& publicKeyBase64);

class TAWS3ClientUpdateProgram : public TAWS3Client {
 public:
  // programFile: the file to replace (the running executable; tests give a copy).
  TAWS3ClientUpdateProgram(S3Settings settings, fs::path programFile, std::string publicKeyBase64);

  std::string GetProgramName() const { return programFile_.filename().string(); }
  const fs::path& ProgramFile() const { return programFile_; }
  fs::path NewFile() const { return programFile_.parent_path() / ("new" + GetProgramName()); }
  fs::path OldFile() const { return programFile_.parent_path() / ("old" + GetProgramName()); }

  // Whether a check may start now: none yet, or the last one began more than 10 minutes ago.
  bool CheckDue(SysTime now) const { return !lastCheck_ || now - *lastCheck_ > kUpdateCheckPeriod; }
  // One check; true when a new program file was put in place. Never throws.
  bool IsCheckUpdated(SysTime now = std::chrono::system_clock::now());

  // Why the last check ended as it did (for the log and the tests).
  const std::string& LastOutcome() const { return outcome_; }
  // "Hata:..." when the last check found a newer program but could not download it.
  const std::string& DownloadError() const { return downloadError_; }

 private:
  bool Check();
  bool Stop(const std::string& why);

  fs::path programFile_;
  std::string publicKey_;
  std::optional<SysTime> lastCheck_;
  std::string outcome_;
  std::string downloadError_;
};

// The question after an update.
std::string UpdatedQuestion(const std::string& programName);

}  // namespace dersova
