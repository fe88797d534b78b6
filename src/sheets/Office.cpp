/*
 * Finds soffice and runs it headless through posix_spawn to convert a file. Its standard streams
 * go to /dev/null, and it gets a profile folder of its own and a process group of its own. The
 * parent polls for the exit until a deadline and kills the whole group if the deadline passes. The
 * profile is then removed, and the expected output file must exist and be non-empty before its
 * path is returned. ScratchFolder ties a temporary folder's lifetime to an object.
 */
#include "sheets/Office.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "sheets/WorkbookWriter.h"

// Passed to posix_spawn, so LibreOffice inherits this process's environment.
extern char** environ;

namespace dersova {

namespace fs = std::filesystem;

namespace {

// A regular file is required because directories also pass the X_OK check.
bool Executable(const fs::path& p) { return ::access(p.c_str(), X_OK) == 0 && fs::is_regular_file(p); }

// mkdtemp replaces the XXXXXX with unique characters and creates the folder. An empty parent means
// the system temporary folder, with /tmp as a fallback.
std::string MakeTempDir(const fs::path& parent, const char* prefix) {
  std::error_code ec;
  fs::path base = parent;
  if (base.empty()) base = fs::temp_directory_path(ec);
  if (base.empty() || ec) base = "/tmp";  // a TMPDIR that names no folder
  std::string tmpl = (base / (std::string(prefix) + "-XXXXXX")).string();
  if (!::mkdtemp(tmpl.data())) throw ReportError("Geçici klasör oluşturulamadı: " + tmpl);
  return tmpl;
}

}  // namespace

// Throws when the folder cannot be made, so no ScratchFolder exists without its folder.
ScratchFolder::ScratchFolder() : path_(MakeTempDir({}, "dersova-donustur")) {}

// The error_code overload keeps the destructor from throwing.
ScratchFolder::~ScratchFolder() {
  std::error_code ec;
  fs::remove_all(path_, ec);
}

std::string FindOffice() {
  // When the variable is set and not empty, PATH is not searched at all.
  if (const char* env = std::getenv("DERSOVA_SOFFICE"); env && *env) return Executable(env) ? env : "";
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  // "/usr/bin:/bin" is split into "/usr/bin", then "/bin"; empty entries such as the one in "a::b"
  // are skipped.
  while (start <= dirs.size()) {
    const size_t end = dirs.find(':', start);
    const std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!dir.empty()) {
      const fs::path p = fs::path(dir) / "soffice";
      if (Executable(p)) return p.string();
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return "";
}

std::string ConvertWithOffice(const std::string& src, const std::string& filter, const std::string& outDir,
                              int timeoutSeconds, const std::string& profileParent) {
  const std::string office = FindOffice();
  if (office.empty())
    throw ReportError("LibreOffice kurulu değil: dosya bu biçimde (" + filter +
                      ") yazılamıyor. \"libreoffice-calc\" paketini kurun ya da .xlsx olarak kaydedin.");
  const std::string profile = MakeTempDir(profileParent, "dersova-office");
  const std::string profileUrl = "-env:UserInstallation=file://" + profile;
  std::vector<std::string> args = {office,   profileUrl,       "--headless", "--norestore", "--nolockcheck",
                                   "--convert-to", filter, "--outdir",   outDir,         src};
  std::vector<char*> argv;
  // posix_spawn takes char* arguments; args stays alive until the spawn has returned.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // All three standard streams point at /dev/null, so LibreOffice's output never reaches the
  // caller's terminal or pipes.
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // Its own process group, so a run that hangs is ended with every helper it started.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
  // A group id of 0 makes the child's pid the group id, which lets kill(-pid) reach every process
  // in the group.
  posix_spawnattr_setpgroup(&attr, 0);
  pid_t pid = 0;
  const int rc = ::posix_spawn(&pid, office.c_str(), &fa, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  posix_spawnattr_destroy(&attr);
  std::error_code ec;
  // The profile folder is removed before the error is thrown.
  if (rc != 0) {
    fs::remove_all(profile, ec);
    throw ReportError("LibreOffice başlatılamadı (" + office + ").");
  }
  int status = 0;
  bool timedOut = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  for (;;) {
    // Checks every 20 ms without blocking; a waitpid error other than EINTR also ends the wait.
    const pid_t w = ::waitpid(pid, &status, WNOHANG);
    if (w == pid || (w < 0 && errno != EINTR)) break;
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(-pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      // On timeout the whole group was killed and the child reaped with a blocking waitpid.
      timedOut = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Reached on every path after a successful spawn, so the profile never outlives the call.
  fs::remove_all(profile, ec);
  if (timedOut) throw ReportError("LibreOffice dönüştürmeyi " + std::to_string(timeoutSeconds) + " saniyede bitirmedi.");
  // A run that was killed may have left part of a file: never take it.
  if (WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) != 0))
    throw ReportError("LibreOffice dönüştürmeyi bitiremedi (" +
                      (WIFSIGNALED(status) ? "sinyal " + std::to_string(WTERMSIG(status))
                                           : "çıkış " + std::to_string(WEXITSTATUS(status))) +
                      "); dosya yazılmadı.");
  // Exit 0 says nothing: LibreOffice also ends with 0 when the conversion failed.
  const std::string ext = filter.substr(0, filter.find(':'));
  // The output name is the source's stem plus the filter text before any ':'; for example
  // "/tmp/a/liste.xlsx" with "pdf" gives "liste.pdf" in outDir.
  const fs::path out = fs::path(outDir) / (fs::path(src).stem().string() + "." + ext);
  // A size error reported through ec is treated like a missing file.
  if (!fs::exists(out, ec) || fs::file_size(out, ec) == 0 || ec)
    throw ReportError("LibreOffice dosyayı " + ext + " biçimine dönüştüremedi.");
  return out.string();
}

}  // namespace dersova
