#pragma once
// The program log: callers format a line and post it; a sender thread hands it to
// one writer thread per log name, which alone touches the file. Nothing in the
// log path ever throws back to the caller: failures land in small error files.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace dersova {

namespace fs = std::filesystem;

struct LogOptions {
  std::string Name;            // the log's name; the log file is Folder/Name.txt
  std::string Version;         // four numbers joined by "."
  fs::path Folder;             // folder of the log file and of its error files
  fs::path SenderErrorFolder;  // where "LogSenderError.txt" goes (the data root)
  std::uint64_t MaxBytes = 200ull * 1048576;  // rollover size
};

// One finished line: "Name VVersion;TID;dd.mm.yyyy hh:nn:ss.zzz;Source;Text;" + CR LF,
// with every CR and LF of the text replaced by a space. UTF-8.
std::string FormatLogLine(std::string_view name, std::string_view version, std::uint32_t threadId,
                          std::chrono::system_clock::time_point when, std::string_view source,
                          std::string_view text);
// UTF-16 little-endian code units of UTF-8 text, as bytes (no byte-order mark).
std::string Utf8ToUtf16Le(std::string_view utf8);
// The name a full log file is renamed to: "yymmdd_hhnnss_" + its file name, local time.
std::string RolloverName(std::string_view fileName, std::chrono::system_clock::time_point when);
// Identifier of the calling thread as the system knows it.
std::uint32_t CurrentThreadId();

class TMyLogManager {
 public:
  explicit TMyLogManager(LogOptions options);
  ~TMyLogManager();  // stops the threads; entries still queued are written first
  TMyLogManager(const TMyLogManager&) = delete;
  TMyLogManager& operator=(const TMyLogManager&) = delete;

  // Formats and posts one entry; returns at once and never throws.
  void WriteLog(std::string_view source, std::string_view operation, std::string_view text) noexcept;
  void WriteToLogFile(std::string_view source, std::string_view text) noexcept;
  // Waits until every entry posted so far is in the file (tests, orderly stop).
  void Flush();
  void Stop();

  const LogOptions& Options() const { return options_; }
  const fs::path& LogFile() const { return logFile_; }

 private:
  struct Impl;
  LogOptions options_;
  fs::path logFile_;
  std::unique_ptr<Impl> impl_;
};

// The program-wide log. LogStart creates it once (a second call changes nothing) and
// writes the four start lines; WriteLog does nothing before LogStart or after LogStop.
// An empty name means the running program's file name.
void LogStart(std::string name, std::string version, fs::path folder, fs::path senderErrorFolder = {});
void WriteLog(std::string_view source, std::string_view operation, std::string_view text) noexcept;
void LogFlush();
void LogStop();
// Path of the program log file; empty when the log is not running.
fs::path LogFilePath();

// Folder for the log: the program's folder when it is writable and not a bin/ folder
// of an installation, else the fallback (created).
fs::path ChooseLogFolder(const fs::path& programFolder, const fs::path& fallback);

}  // namespace dersova
