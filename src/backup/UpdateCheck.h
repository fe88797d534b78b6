#pragma once
// The update check: looks in the update bucket for a newer copy of the running
// program file and puts it in place of that file, keeping the previous one as
// "old" + name. A download is installed only as the signed manifest "<name>.manifest"
// names it (program, a newer version, size, SHA-256; Ed25519 by the operator's public
// key). A program file that the package manager owns, or that only root could replace,
// is never replaced: the check then says that a new version is out and how to install it.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "backup/AWS3Client.h"

namespace dersova {

namespace fs = std::filesystem;

inline constexpr const char* kUpdateLogClass = "TAWS3ClientUpdateProgram";
// Where dpkg lists the files of every installed package ("<package>.list", a path a line).
inline constexpr const char* kDpkgInfoFolder = "/var/lib/dpkg/info";
// How often a check may run at most.
inline constexpr std::chrono::minutes kUpdateCheckPeriod{10};

// The running executable's own path.
fs::path RunningProgramFile();

// True when sig (64 raw bytes, or their base64 text) is data's Ed25519 signature by the
// key (32 bytes in base64).
bool VerifyUpdateSignature(const std::string& data, const std::string& sig, const std::string& publicKeyBase64);

// What the maker publishes beside a program: "<name>.manifest", lines
//   program=<file name>  version=<a.b.c.d>  size=<bytes>  sha256=<hex>
// and last "ed25519=<base64 signature of every byte before that line>". A program is
// installed only as its manifest names it, so an old signed build cannot be put back.
struct UpdateManifest {
  std::string Program;
  std::string Version;
  std::uint64_t Size = 0;
  std::string Sha256;  // 64 lower-case hex digits
};
// The signed part of a manifest (every line but the signature).
std::string UpdateManifestBody(const UpdateManifest& m);
// Checks the signature by the key, then reads the fields; false with the reason when the
// manifest is not one the key signed or a field is missing or malformed.
bool ReadUpdateManifest(const std::string& text, const std::string& publicKeyBase64, UpdateManifest& out,
                        std::string& why);
// Compares dotted version numbers ("1.2" == "1.2.0.0"); nullopt when one is not a version.
std::optional<int> CompareVersions(const std::string& a, const std::string& b);
// The SHA-256 of a file in lower-case hex.
std::string FileSha256(const fs::path& file);

class TAWS3ClientUpdateProgram : public TAWS3Client {
 public:
  // programFile: the file to replace (the running executable; tests give a copy);
  // runningVersion: the version of the running program (empty: this build's).
  TAWS3ClientUpdateProgram(S3Settings settings, fs::path programFile, std::string publicKeyBase64,
                           std::string runningVersion = {});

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
  // The signed newer version the last check found but did not install (the program file
  // is the package manager's or root's), and what to tell the user; empty otherwise.
  const std::string& AvailableVersion() const { return availableVersion_; }
  const std::string& AvailableText() const { return availableText_; }
  // dpkg's file lists (tests give a folder of their own).
  void SetPackageDatabase(fs::path dpkgInfoFolder) { dpkgInfo_ = std::move(dpkgInfoFolder); }

 private:
  bool Check();
  bool Stop(const std::string& why);

  fs::path programFile_;
  std::string publicKey_;
  std::string runningVersion_;
  std::optional<SysTime> lastCheck_;
  std::string outcome_;
  std::string downloadError_;
  std::string availableVersion_, availableText_;
  fs::path dpkgInfo_ = kDpkgInfoFolder;
};

// The question after an update.
std::string UpdatedQuestion(const std::string& programName);

// The package whose file list names the program file (or its path through /usr merged
// folders); empty when none does.
std::string PackageOwning(const fs::path& programFile, const fs::path& dpkgInfoFolder);
// Why the program file must not be replaced by the program itself (what the file is: a
// package's, or writable only by root): empty when it may be replaced.
std::string WhyNotReplaceable(const fs::path& programFile, const fs::path& dpkgInfoFolder);
// What the user is told of a new version the check did not install.
std::string UpdateAvailableText(const std::string& programName, const std::string& version, const std::string& why,
                                const std::string& package);

}  // namespace dersova
