/*
 * Tests the program log: FormatLogLine's fixed layout of semicolon-ended fields, UTF-16LE text
 * with no byte order mark, and TMyLogManager appending lines in order and setting a full file
 * aside under a time-stamped name. It also covers failures reported in ErrorLogWriter.txt, the
 * process-wide LogStart/WriteLog/LogStop calls and the choice of log folder. File contents are
 * read back through Utf16Lines, which fails a test when the last line lacks its CR LF.
 */
#include "store/LogWriter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace dersova {
namespace {

namespace fs = std::filesystem;

// Each instance gets its own folder under the system temp folder, named by process id and a
// per-process counter, so tests in one run share no files; it is emptied when made and removed
// when destroyed.
class TempDir {
 public:
  TempDir() {
    path_ = fs::temp_directory_path() / ("dersova_log_" + std::to_string(::getpid()) + "_" +
                                         std::to_string(counter_++));
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempDir() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }

 private:
  static inline int counter_ = 0;
  fs::path path_;
};

std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Reads a UTF-16LE file back as UTF-8 lines (test data are ASCII plus Turkish letters).
std::vector<std::u16string> Utf16Lines(const std::string& bytes) {
  std::u16string all;
  // Two bytes make one code unit, low byte first; an odd trailing byte is dropped.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2)
    all.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                        (static_cast<unsigned char>(bytes[i + 1]) << 8)));
  std::vector<std::u16string> lines;
  size_t start = 0;
  // Splits on CR LF only; the check after the loop catches bytes left after the last CR LF.
  for (size_t pos; (pos = all.find(u"\r\n", start)) != std::u16string::npos; start = pos + 2)
    lines.push_back(all.substr(start, pos - start));
  EXPECT_EQ(start, all.size()) << "file must end with a complete line";
  return lines;
}

TEST(LogLine, FormatMatchesTheFixedLayout) {
  using namespace std::chrono;
  // 05.09.2025 10:15:03.120 local time.
  std::tm tm{};
  tm.tm_year = 125;
  tm.tm_mon = 8;
  tm.tm_mday = 5;
  tm.tm_hour = 10;
  tm.tm_min = 15;
  tm.tm_sec = 3;
  tm.tm_isdst = -1;
  // mktime reads the fields as local time and works out daylight saving itself because tm_isdst is
  // -1; tm_year counts from 1900 and tm_mon from 0, giving September 2025.
  const auto when = system_clock::from_time_t(std::mktime(&tm)) + milliseconds(120);
  // The number is written as eight uppercase hex digits with leading zeros, the time as dd.mm.yyyy
  // hh:mm:ss.mmm, and every field, the text included, ends with a semicolon before the CR LF.
  EXPECT_EQ(FormatLogLine("Dersova", "1.2.3.4", 0x1A2C, when, "TMainForm.appEvntMsg",
                          "Clicked Kaydet (btnSave) button on form ProgForm"),
            "Dersova V1.2.3.4;00001A2C;05.09.2025 10:15:03.120;TMainForm.appEvntMsg;"
            "Clicked Kaydet (btnSave) button on form ProgForm;\r\n");
  // Line breaks inside the text become spaces.
  EXPECT_EQ(FormatLogLine("D", "1", 0xBCDEF123, when, "S.o", "a\r\nb\nc"),
            "D V1;BCDEF123;05.09.2025 10:15:03.120;S.o;a  b c;\r\n");
  // The set-aside name puts yymmdd_hhnnss_ before the log file's name.
  EXPECT_EQ(RolloverName("Dersova.txt", when), "250905_101503_Dersova.txt");
}

TEST(LogLine, Utf16LittleEndianWithoutBom) {
  // Two characters give exactly four bytes: nothing stands before the first code unit.
  EXPECT_EQ(Utf8ToUtf16Le("Aş"), std::string("A\0\x5F\x01", 4));
  EXPECT_EQ(Utf8ToUtf16Le("\xF0\x9F\x98\x80"), std::string("\x3D\xD8\x00\xDE", 4));  // surrogate pair
}

TEST(LogManager, WritesLinesInOrderAsUtf16) {
  TempDir dir;
  LogOptions o{"Dersova", "1.0.0.0", dir.path(), dir.path()};
  TMyLogManager log(o);
  for (int i = 0; i < 200; ++i) log.WriteLog("TMainForm", "appEvntMsg", "satır " + std::to_string(i));
  log.Flush();
  auto lines = Utf16Lines(ReadBytes(dir.path() / "Dersova.txt"));
  ASSERT_EQ(lines.size(), 200u);
  EXPECT_EQ(lines[0].substr(0, 17), u"Dersova V1.0.0.0;");
  EXPECT_TRUE(lines[199].ends_with(u";TMainForm.appEvntMsg;satır 199;"));
  // A later manager appends to the same file.
  log.Stop();
  TMyLogManager again(o);
  again.WriteLog("X", "Y", "z");
  again.Flush();
  EXPECT_EQ(Utf16Lines(ReadBytes(dir.path() / "Dersova.txt")).size(), 201u);
}

TEST(LogManager, RollsOverWhenTheFileIsFull) {
  TempDir dir;
  // The fifth field is the file size limit in bytes.
  LogOptions o{"Dersova", "1.0.0.0", dir.path(), dir.path(), 4096};
  TMyLogManager log(o);
  const std::string text(100, 'x');
  for (int i = 0; i < 40; ++i) log.WriteLog("S", "o", text);  // ~ 13 KB of UTF-16
  log.Flush();
  std::vector<fs::path> aside;
  std::uintmax_t total = 0;
  size_t lineCount = 0;
  // Every file in the folder, current and set aside, is counted together, so the total of 40 lines
  // shows nothing was dropped or split.
  for (const auto& e : fs::directory_iterator(dir.path())) {
    const std::string name = e.path().filename().string();
    const std::string bytes = ReadBytes(e.path());
    total += bytes.size();
    lineCount += Utf16Lines(bytes).size();
    if (name != "Dersova.txt") {
      aside.push_back(e.path());
      // yymmdd_hhnnss_Dersova.txt (a number added within one second), each full file at the limit.
      EXPECT_EQ(name[6], '_') << name;
      EXPECT_EQ(name[13], '_') << name;
      EXPECT_TRUE(name.ends_with("_Dersova.txt")) << name;
      EXPECT_GE(bytes.size(), 4096u);
    }
  }
  EXPECT_FALSE(aside.empty());
  EXPECT_EQ(lineCount, 40u) << "no line may be lost or torn across the rollover";
  // A line is a few hundred bytes of UTF-16, so the current file may pass the limit by at most
  // about one line.
  EXPECT_LT(fs::file_size(dir.path() / "Dersova.txt"), 4096u + 400u);
}

TEST(LogManager, FileThatCannotBeOpenedIsReportedInTheErrorFile) {
  TempDir dir;
  fs::create_directories(dir.path() / "Dersova.txt");  // the log file's name is taken by a folder
  LogOptions o{"Dersova", "1.0.0.0", dir.path(), dir.path()};
  {
    // The manager lives in its own block, so it is destroyed before the error file is read.
    TMyLogManager log(o);
    log.WriteLog("S", "o", "lost");
    log.Flush();
  }
  const std::string err = ReadBytes(dir.path() / "ErrorLogWriter.txt");
  EXPECT_NE(err.find("Source:CreateLogFileHandle; FileName:"), std::string::npos) << err;
  EXPECT_NE(err.find("Error:21;"), std::string::npos) << err;  // EISDIR
}

TEST(ProgramLog, StartStopLinesAndCallsOutsideTheRunningLog) {
  TempDir dir;
  WriteLog("S", "o", "before start");  // ignored
  // The file and the lines use the name without its .exe extension.
  LogStart("Dersova.exe", "1.0.0.0", dir.path());
  LogStart("Other", "9.9.9.9", dir.path());  // keeps the first name and version
  EXPECT_EQ(LogFilePath(), dir.path() / "Dersova.txt");
  std::thread t([] { WriteLog("TWorker", "Run", "from another thread"); });
  t.join();
  LogStop();
  WriteLog("S", "o", "after stop");  // ignored
  auto lines = Utf16Lines(ReadBytes(dir.path() / "Dersova.txt"));
  // Nine lines: four start lines, the worker thread's line and four stop lines; the second
  // LogStart and the calls before start and after stop add none.
  ASSERT_EQ(lines.size(), 9u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(lines[i].starts_with(u"Dersova V1.0.0.0;"));
    EXPECT_TRUE(lines[i].ends_with(u";++++++++++++++++++++.+++++++Start++++++++;++++++++++++++++++++;"));
    EXPECT_TRUE(lines[5 + i].ends_with(u";--------------------.-------Stop---------;--------------------;"));
  }
  EXPECT_TRUE(lines[4].ends_with(u";TWorker.Run;from another thread;"));
}

TEST(ProgramLog, InstalledOrReadOnlyProgramFolderSendsTheLogToTheDataRoot) {
  TempDir dir;
  // Three candidate program folders: a build folder, one ending in usr/bin, and one with every
  // write permission removed.
  const fs::path build = dir.path() / "build", bin = dir.path() / "usr" / "bin", ro = dir.path() / "ro";
  const fs::path data = dir.path() / "home" / "Ordema" / "Dersova";
  for (const auto& p : {build, bin, ro}) fs::create_directories(p);
  fs::permissions(ro, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  EXPECT_EQ(ChooseLogFolder(build, data), build);
  EXPECT_EQ(ChooseLogFolder(bin, data), data);  // writable, but shared with the system's programs
  EXPECT_EQ(ChooseLogFolder(ro, data), data);   // also when the tests run as root
  // The data root did not exist before; choosing it creates it.
  EXPECT_TRUE(fs::is_directory(data));
}

}  // namespace
}  // namespace dersova
