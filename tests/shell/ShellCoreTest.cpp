/*
 * Tests the shell layer against a real data root on disk: activation and closing, the stored
 * password, the school settings form, and operator settings taken from the environment and a
 * config file. Each DriveTest case works in its own temporary folder, and FakeUi stands in for
 * every dialog by logging each request in order and answering as the test sets. ReadGlobal reads
 * global.prg raw from disk, so checks see what was written rather than the in-memory record.
 * Within one case, RunActivation runs before RunClosing, and one ShellState is carried across
 * repeated activations of the same TIOObj.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/PaySettings.h"
#include "shell/Activation.h"
#include "shell/Password.h"
#include "store/OperatorSettings.h"
#include "shell/Settings.h"
#include "store/Calendar.h"
#include "store/FileIo.h"
#include "store/IoError.h"

namespace dersova {
namespace {

namespace fs = std::filesystem;

// Gives each test a fresh data root that is removed afterwards.
class DriveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps parallel runs apart and the test name keeps cases apart, so no case
    // sees files another one wrote.
    root_ = fs::temp_directory_path() /
            ("dersova_shell_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears leftovers from an earlier run that died before TearDown.
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }
  fs::path root_;
};

// Records what the activation asked for and answers as told.
struct FakeUi : ActivationUi {
  // Entries are "info:" or "title:" plus the text, or a bare "settings" or "password", so a test
  // can compare the whole sequence at once.
  std::vector<std::string> calls;
  bool settingsAnswer = true;
  // An empty string is an answer, not a refusal; std::nullopt is how a test makes the password
  // dialog refuse.
  std::optional<std::string> passwordAnswer = std::string();
  TIOObj* io = nullptr;
  // Rises on SetBusy(true) and falls on SetBusy(false), so 0 after a run means every busy state
  // was ended.
  int busy = 0;
  void SetBusy(bool b) override { busy += b ? 1 : -1; }
  void ShowInformation(const std::string& t) override { calls.push_back("info:" + t); }
  void ShowTitle(const std::string& t) override { calls.push_back("title:" + t); }
  bool AskSettings() override {
    calls.push_back("settings");
    // Only an accepted dialog with io set writes anything; the code stored here is what later
    // activations find, so they stop asking for settings.
    if (settingsAnswer && io) {
      SettingsFields f = LoadSettingsForm(*io);
      f.KurumKodu = "123456";
      StoreSettings(*io, f);
    }
    return settingsAnswer;
  }
  std::optional<std::string> AskPassword() override {
    calls.push_back("password");
    return passwordAnswer;
  }
};

// g starts zeroed, so if global.prg is missing or short, the bytes not read stay zero.
GlobalRecord ReadGlobal(const fs::path& root) {
  GlobalRecord g{};
  std::ifstream in(root / "Ordema" / "global.prg", std::ios::binary);
  in.read(reinterpret_cast<char*>(&g), sizeof g);
  return g;
}

// The fixed "today" for most tests; it falls in the 2026 - 2027 school year that the titles show.
const int kSept2026 = MakeDate(2026, 9, 5);

// Two windows side by side: the school's name line, the school year, and the data root
// when it is not the home folder.
TEST_F(DriveTest, WindowTitleTellsTheSchoolTheYearAndAnotherDataRoot) {
  TIOObj io(root_);
  io.OpenTerm(kSept2026);
  io.Options.Heading3.Set("ÖRNEK ORTAOKULU MÜDÜRLÜĞÜ");
  // The second argument plays the home folder: root_ and root_/"." count as the same folder, and
  // no root is added to the title.
  EXPECT_EQ(WindowTitleText(io, root_), "Dersova — ÖRNEK ORTAOKULU MÜDÜRLÜĞÜ — 2026 - 2027");
  EXPECT_EQ(WindowTitleText(io, root_ / "."), "Dersova — ÖRNEK ORTAOKULU MÜDÜRLÜĞÜ — 2026 - 2027");
  // When the home folder differs, the title gains the canonical data root io was opened with, not
  // the path passed in.
  EXPECT_EQ(WindowTitleText(io, root_ / "elsewhere"),
            "Dersova — ÖRNEK ORTAOKULU MÜDÜRLÜĞÜ — 2026 - 2027 — " + fs::weakly_canonical(root_).string());
  io.Options.Heading3.Set("");
  // With Heading3 empty, the title falls back to Heading2.
  io.Options.Heading2.Set("KADIKÖY KAYMAKAMLIĞI");
  EXPECT_EQ(WindowTitleText(io, root_), "Dersova — KADIKÖY KAYMAKAMLIĞI — 2026 - 2027");
}

TEST_F(DriveTest, FirstStartAsksForCodeThenPasswordAndSignsIn) {
  TIOObj io(root_);
  ShellState st;
  FakeUi ui;
  ui.io = &io;
  EXPECT_EQ(RunActivation(io, st, kSept2026, ui, MakeShellHooks()), ActivationResult::Ready);
  // The school name is still empty on first start, which leaves the spaces around it in the title;
  // settings come before the password.
  EXPECT_EQ(ui.calls, (std::vector<std::string>{"title: 2026 - 2027 ", "settings", "password"}));
  EXPECT_EQ(ui.busy, 0);
  EXPECT_TRUE(st.glsv);
  EXPECT_EQ(ReadGlobal(root_).SessionOpen, 1);

  // The next activation finds the code and the open session: nothing is asked.
  ui.calls.clear();
  EXPECT_EQ(RunActivation(io, st, kSept2026, ui, MakeShellHooks()), ActivationResult::Ready);
  // The second activation finds the code and an open session, so only the title is set.
  EXPECT_EQ(ui.calls, (std::vector<std::string>{"title: 2026 - 2027 "}));

  // Normal close clears the mark; a crash (no close) would have left it at 1.
  ASSERT_TRUE(RunClosing(io, st, MakeShellHooks()));
  EXPECT_EQ(ReadGlobal(root_).SessionOpen, 0);
}

TEST_F(DriveTest, RefusingEitherDialogEndsAndClosingStillSignsOut) {
  // true refuses the settings dialog so the password is never reached; false accepts settings and
  // then refuses the password.
  for (bool refuseSettings : {true, false}) {
    // Removing Ordema makes each pass a first start.
    fs::remove_all(root_ / "Ordema");
    TIOObj io(root_);
    ShellState st;
    FakeUi ui;
    ui.io = &io;
    ui.settingsAnswer = !refuseSettings;
    ui.passwordAnswer = std::nullopt;
    EXPECT_EQ(RunActivation(io, st, kSept2026, ui, MakeShellHooks()), ActivationResult::CloseProgram);
    EXPECT_EQ(ui.calls.back(), refuseSettings ? "settings" : "password");
    int backups = 0;
    ShellHooks hooks = MakeShellHooks();
    hooks.DailyBackup = [&](TIOObj&) { ++backups; };
    ASSERT_TRUE(RunClosing(io, st, hooks));
    // Closing after a refused activation still runs one backup and clears the session mark, and
    // the term's option.fr2 was already written.
    EXPECT_EQ(backups, 1);
    EXPECT_EQ(ReadGlobal(root_).SessionOpen, 0);
    EXPECT_TRUE(fs::exists(root_ / "Ordema" / "Dersova" / "2026" / "option.fr2"));
  }
}

TEST_F(DriveTest, NewSchoolYearWarningUntilTheTermExists) {
  TIOObj io(root_);
  ShellState st;
  FakeUi ui;
  ui.io = &io;
  // First start in 2024 creates the 2024 term only.
  ASSERT_EQ(RunActivation(io, st, MakeDate(2024, 10, 1), ui, MakeShellHooks()), ActivationResult::Ready);
  ui.calls.clear();
  const int sept5 = MakeDate(2025, 9, 5);
  EXPECT_EQ(RunActivation(io, st, sept5, ui, MakeShellHooks()), ActivationResult::Ready);
  ASSERT_FALSE(ui.calls.empty());
  EXPECT_EQ(ui.calls.front(), std::string("info:") + kNewYearWarning);
  EXPECT_TRUE(NewSchoolYearMissing(io, sept5));
  // On 31 August 2025 no warning is due, so the new year begins somewhere between that day and 5
  // September.
  EXPECT_FALSE(NewSchoolYearMissing(io, MakeDate(2025, 8, 31)));
}

TEST_F(DriveTest, EngineStepsRunInOrderAndHolidayConversionOnlyOnAnEmptyList) {
  TIOObj io(root_);
  ShellState st;
  FakeUi ui;
  ui.io = &io;
  std::vector<std::string> steps;
  ShellHooks hooks = MakeShellHooks();
  // The counting hook still calls NormaliseSumDay so the options end up as the real step leaves
  // them.
  hooks.NormaliseSumDay = [&](TIOObj& t) {
    steps.push_back("sumday");
    NormaliseSumDay(t.Options);
  };
  hooks.ConvertOldHolidays = [&](TIOObj&) { steps.push_back("holidays"); };
  ASSERT_EQ(RunActivation(io, st, kSept2026, ui, hooks), ActivationResult::Ready);
  // On a first start the holiday list is empty, so the conversion runs, and it runs after the
  // sum-day step.
  EXPECT_EQ(steps, (std::vector<std::string>{"sumday", "holidays"}));
}

TEST_F(DriveTest, ClosingReportsAFailedSave) {
  TIOObj io(root_);
  ShellState st;
  FakeUi ui;
  ui.io = &io;
  ASSERT_EQ(RunActivation(io, st, kSept2026, ui, MakeShellHooks()), ActivationResult::Ready);
  ShellHooks hooks = MakeShellHooks();
  hooks.DailyBackup = [](TIOObj&) { throw std::runtime_error("disk full"); };
  // A throwing backup is reported as false from RunClosing rather than passed on as an exception.
  EXPECT_FALSE(RunClosing(io, st, hooks));
}

// Closing after a load that failed half-way writes nothing: no save, no mark, no backup.
TEST_F(DriveTest, ClosingAfterAFailedLoadLeavesEveryFile) {
  TIOObj io(root_);
  ShellState st;
  FakeUi ui;
  ui.io = &io;
  ASSERT_EQ(RunActivation(io, st, kSept2026, ui, MakeShellHooks()), ActivationResult::Ready);
  const fs::path teachers = io.TermFolder / "teacher.fr2";
  fs::remove(teachers);
  // A folder in place of teacher.fr2 makes the next load throw IoError.
  fs::create_directory(teachers);  // unreadable as a file
  // Path and size of every regular file, sorted so directory iteration order does not affect the
  // comparison.
  auto files = [&] {
    std::vector<std::pair<std::string, std::uintmax_t>> out;
    for (auto& e : fs::recursive_directory_iterator(root_))
      if (e.is_regular_file()) out.emplace_back(e.path().string(), e.file_size());
    std::sort(out.begin(), out.end());
    return out;
  };
  const auto before = files();
  const GlobalRecord globalBefore = ReadGlobal(root_);
  EXPECT_THROW(RunActivation(io, st, kSept2026, ui, MakeShellHooks()), IoError);
  int backups = 0;
  ShellHooks hooks = MakeShellHooks();
  hooks.DailyBackup = [&](TIOObj&) { ++backups; };
  // Closing succeeds but runs no backup, and every file and the raw global record stay byte for
  // byte as before.
  EXPECT_TRUE(RunClosing(io, st, hooks));
  EXPECT_EQ(backups, 0);
  EXPECT_EQ(files(), before);
  const GlobalRecord globalAfter = ReadGlobal(root_);
  EXPECT_EQ(std::memcmp(&globalBefore, &globalAfter, sizeof globalBefore), 0);
}

// A term that fails to load still has its password asked before the window can be used,
// whichever file failed (before or after the global file was read): refused, the program
// ends; given, the error is shown and the sign-in holds for the rest of the run.
TEST_F(DriveTest, ThePasswordIsAskedAlsoWhenTheTermFailsToLoad) {
  // prog.fr2 lives in the data root and the other two in the term folder, so the load fails once
  // before and once after the global file is read.
  for (const char* name : {"prog.fr2", "option.fr2", "teacher.fr2"}) {
    SCOPED_TRACE(name);
    fs::remove_all(root_ / "Ordema");
    fs::path file;
    {
      TIOObj io(root_);
      ShellState st;
      FakeUi ui;
      ui.io = &io;
      ASSERT_EQ(RunActivation(io, st, kSept2026, ui, MakeShellHooks()), ActivationResult::Ready);
      // The password is set and saved through a normal close, so the broken run below has one to
      // ask for.
      SetPassword(io, "GİZLİ");
      ASSERT_TRUE(RunClosing(io, st, MakeShellHooks()));
      file = std::string(name) == "prog.fr2" ? io.DataRoot / name : io.TermFolder / name;
    }
    // The real file is kept aside so the case can mend the term at the end.
    const fs::path aside = file.string() + ".saved";
    fs::rename(file, aside);
    fs::create_directory(file);  // unreadable as a file

    TIOObj io(root_);
    ShellState st;
    FakeUi ui;
    ui.io = &io;
    ui.passwordAnswer = std::nullopt;
    EXPECT_EQ(RunActivation(io, st, kSept2026, ui, MakeShellHooks()), ActivationResult::CloseProgram);
    // Even with the load failed, the password is asked first, and refusing it closes the program
    // without the settings dialog.
    EXPECT_EQ(ui.calls, std::vector<std::string>{"password"});
    EXPECT_TRUE(io.LoadFailed());

    ui.calls.clear();
    ui.passwordAnswer = "GİZLİ";
    // A correct password is taken and then the load error is thrown.
    EXPECT_THROW(RunActivation(io, st, kSept2026, ui, MakeShellHooks()), IoError);
    EXPECT_EQ(ui.calls, std::vector<std::string>{"password"});
    ui.calls.clear();
    EXPECT_THROW(RunActivation(io, st, kSept2026, ui, MakeShellHooks()), IoError);
    // The sign-in holds for the run: a further failed activation asks nothing.
    EXPECT_TRUE(ui.calls.empty());

    // Mended: the term loads and the run's sign-in is written, without a second question.
    fs::remove(file);
    fs::rename(aside, file);
    EXPECT_EQ(RunActivation(io, st, kSept2026, ui, MakeShellHooks()), ActivationResult::Ready);
    // Once mended, the term loads with only the title set, and the sign-in of this run reaches the
    // file as an open session.
    EXPECT_EQ(ui.calls, std::vector<std::string>{"title: 2026 - 2027 "});
    EXPECT_EQ(ReadGlobal(root_).SessionOpen, 1);
  }
}

// A damaged file found at activation is named to the user.
TEST_F(DriveTest, ActivationTellsOfADamagedFileKeptAside) {
  TIOObj io(root_);
  ShellState st;
  FakeUi ui;
  ui.io = &io;
  ASSERT_EQ(RunActivation(io, st, kSept2026, ui, MakeShellHooks()), ActivationResult::Ready);
  // Cutting option.fr2 to 100 bytes damages it; the next activation still reaches Ready.
  fs::resize_file(io.TermFolder / "option.fr2", 100);
  ui.calls.clear();
  ASSERT_EQ(RunActivation(io, st, kSept2026, ui, MakeShellHooks()), ActivationResult::Ready);
  ASSERT_FALSE(ui.calls.empty());
  EXPECT_EQ(ui.calls.front().rfind("info:Hasarlı dosya bulundu: ", 0), 0u) << ui.calls.front();
  // The message names the copy kept aside, whose name starts with "option.fr2.hasarli-".
  EXPECT_NE(ui.calls.front().find("option.fr2.hasarli-"), std::string::npos);
}

TEST(Password, RulesOfTheSignInAndChangeDialogs) {
  GlobalRecord g{};
  // A zeroed record has no password, and any input, empty or not, matches it.
  EXPECT_FALSE(HasPassword(g));
  EXPECT_TRUE(PasswordMatches(g, ""));
  EXPECT_TRUE(PasswordMatches(g, "ANYTHING"));

  StorePassword(g, "ŞİFRE1");
  EXPECT_TRUE(HasPassword(g));
  // Storing a password leaves UserPassword empty; only the hashed form is kept.
  EXPECT_TRUE(g.UserPassword.Empty()) << "the plain field stays empty";
  EXPECT_TRUE(PasswordMatches(g, "ŞİFRE1"));
  for (const char* wrong : {"", "ŞİFRE", "şifre1", "ŞİFRE12", "SIFRE1"}) EXPECT_FALSE(PasswordMatches(g, wrong)) << wrong;
  // Nothing of the password is readable in the record.
  const std::string bytes(reinterpret_cast<const char*>(&g), sizeof g);
  // "FRE1" is the ASCII tail of the password, so the search does not depend on how Ş and İ are
  // encoded.
  EXPECT_EQ(bytes.find("FRE1"), std::string::npos);

  // Two hashes of one password differ (salted).
  GlobalRecord g2{};
  StorePassword(g2, "ŞİFRE1");
  // The same password stored into two records leaves different bytes in unused48.
  EXPECT_NE(std::memcmp(g.unused48, g2.unused48, sizeof g.unused48), 0);

  // Storing an empty password removes it, and any input matches again.
  StorePassword(g, "");
  EXPECT_FALSE(HasPassword(g));
  EXPECT_TRUE(PasswordMatches(g, "X"));

  // Equal strings are allowed, both empty included; unequal ones are refused.
  EXPECT_TRUE(PasswordChangeAllowed("", ""));
  EXPECT_TRUE(PasswordChangeAllowed("ABC", "ABC"));
  EXPECT_FALSE(PasswordChangeAllowed("ABC", "AB"));
}

TEST_F(DriveTest, PlainPasswordOfAnOldFileSignsInAndIsConverted) {
  TIOObj io(root_);
  io.OpenTerm(kSept2026);
  // A record with only the plain field set, saved and loaded back, plays a file written before
  // hashing.
  io.GlobalData.UserPassword.Set("ALİ");
  io.SaveGlobal();
  io.LoadGlobal();
  EXPECT_TRUE(PasswordMatches(io.GlobalData, "ALİ"));
  EXPECT_FALSE(PasswordMatches(io.GlobalData, "AL"));
  // A wrong password converts nothing and returns false.
  EXPECT_FALSE(ConvertPlainPassword(io.GlobalData, "AL"));
  SignIn(io, "ALİ");
  const GlobalRecord g = ReadGlobal(root_);
  EXPECT_EQ(g.SessionOpen, 1);
  EXPECT_EQ(g.UserPassword.len, 0);
  // Every byte of the plain field must be zero, not just its length.
  for (char c : g.UserPassword.chars) EXPECT_EQ(c, 0) << "old plain bytes are wiped";
  EXPECT_TRUE(PasswordMatches(g, "ALİ"));
  EXPECT_FALSE(PasswordMatches(g, "ALI"));
}

TEST(Password, OneCheckStaysQuick) {
  // The button rule runs on every keystroke; a generous bound catches a wrong parameter choice.
  GlobalRecord g{};
  // One failing check must take under 500 ms, since the change dialog runs it on every keystroke.
  StorePassword(g, "ABC");
  const auto t0 = std::chrono::steady_clock::now();
  PasswordMatches(g, "ABD");
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0);
  EXPECT_LT(ms.count(), 500);
}

TEST_F(DriveTest, SettingsAreCutToTheirWidthsAndTheCodeIsShared) {
  TIOObj io(root_);
  io.OpenTerm(MakeDate(2024, 10, 1));
  SettingsFields f = LoadSettingsForm(io);
  // Thirteen characters for a field that holds twelve; Signer1Line1 gets 35 for a width of 30.
  f.KurumKodu = "1234567890123";
  f.Heading1 = "KADIKÖY";
  f.Signer1Line1 = std::string(35, 'A');
  StoreSettings(io, f);

  // A second TIOObj on the same root shows the cut values were written to disk, not just kept in
  // memory.
  TIOObj again(root_);
  again.OpenTerm(MakeDate(2024, 10, 1));
  const SettingsFields back = LoadSettingsForm(again);
  EXPECT_EQ(back.KurumKodu, "123456789012");
  EXPECT_EQ(back.Heading1, "KADIKÖY");
  EXPECT_EQ(back.Signer1Line1, std::string(30, 'A'));
}

}  // namespace
}  // namespace dersova

// Operator settings: the environment wins over the file; empty counts as unset.
TEST(OperatorSettingsTest, EnvironmentWinsOverFile) {
  const auto dir = std::filesystem::temp_directory_path() / ("dersova-opset-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "dersova");
  {
    std::ofstream f(dir / "dersova" / "dersova.conf");
    // Spaces around key and value are trimmed, the comment and the line without '=' are skipped,
    // and DERSOVA_T_C has an empty value.
    f << "# comment\n DERSOVA_T_A = from-file \nDERSOVA_T_B=file-b\nDERSOVA_T_C=\nnot a setting\n";
  }
  ::setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
  ::setenv("DERSOVA_T_B", "from-env", 1);
  ::unsetenv("DERSOVA_T_A");
  // DERSOVA_T_A is unset in the environment, so the file's value is used.
  EXPECT_EQ(dersova::OperatorSetting("DERSOVA_T_A").value_or("?"), "from-file");
  EXPECT_EQ(dersova::OperatorSetting("DERSOVA_T_B").value_or("?"), "from-env");
  // An empty value counts as unset, just as a missing key does.
  EXPECT_FALSE(dersova::OperatorSetting("DERSOVA_T_C").has_value());
  // A missing key returns the given default.
  EXPECT_EQ(dersova::OperatorSetting("DERSOVA_T_D", "def"), "def");
  ::unsetenv("DERSOVA_T_B");
  ::unsetenv("XDG_CONFIG_HOME");
  std::filesystem::remove_all(dir);
}

// A settings file holding a secret is used only while others cannot read it (as ssh does).
TEST(OperatorSettingsTest, ASecretFileOthersCanReadIsRefused) {
  const auto dir = std::filesystem::temp_directory_path() / ("dersova-opsec-" + std::to_string(::getpid()));
  const auto file = dir / "dersova" / "dersova.conf";
  std::filesystem::create_directories(dir / "dersova");
  {
    std::ofstream f(file);
    f << "DERSOVA_T_A=from-file\nDERSOVA_S3_SECRET_ACCESS_KEY=" << ::getpid() << "\n";
  }
  ::setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
  ::unsetenv("DERSOVA_T_A");
  struct {
    mode_t mode;
    bool used;
  } cases[] = {{0644, false}, {0640, false}, {0602, false}, {0600, true}, {0400, true}};
  for (const auto& c : cases) {
    ::chmod(file.c_str(), c.mode);
    EXPECT_EQ(dersova::OperatorSetting("DERSOVA_T_A").has_value(), c.used) << std::oct << c.mode;
    const std::string problem = dersova::OperatorSettingsProblem();
    // A refused file gives no settings at all, and the problem text names the file and the chmod
    // 600 command that mends it.
    EXPECT_EQ(problem.empty(), c.used) << problem;
    if (!c.used) {
      EXPECT_NE(problem.find(file.string()), std::string::npos) << problem;
      EXPECT_NE(problem.find("chmod 600 '" + file.string() + "'"), std::string::npos) << problem;
    }
  }
  // Without a secret in it, the file may be read by others.
  {
    std::ofstream f(file);
    f << "DERSOVA_T_A=from-file\n";
  }
  ::chmod(file.c_str(), 0644);
  // Without a secret key, mode 0644 is accepted.
  EXPECT_EQ(dersova::OperatorSetting("DERSOVA_T_A").value_or("?"), "from-file");
  ::unsetenv("XDG_CONFIG_HOME");
  std::filesystem::remove_all(dir);
}

// The settings file chooses the endpoint, the keys and the update key: one that another
// user owns, or that others can change (the file, a link's target or their folder), is not
// used, whatever it holds.
TEST(OperatorSettingsTest, AFileOthersCouldChangeIsRefused) {
  namespace fs = std::filesystem;
  const auto dir = fs::temp_directory_path() / ("dersova-opown-" + std::to_string(::getpid()));
  const auto folder = dir / "dersova";
  const auto file = folder / "dersova.conf";
  const auto elsewhere = dir / "elsewhere";
  fs::create_directories(folder);
  fs::create_directories(elsewhere);
  ::setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
  ::unsetenv("DERSOVA_T_A");
  const auto write = [](const fs::path& p) {
    fs::remove(p);
    std::ofstream(p) << "DERSOVA_T_A=from-file\n";
    ::chmod(p.c_str(), 0644);
  };
  // Only root can give a file to another user; otherwise the chown cases leave the file the user's
  // own, and it is used.
  const bool root = ::geteuid() == 0;
  constexpr uid_t kNobody = 65534;
  struct Case {
    const char* what;
    std::function<void()> arrange;
    bool used;
    const char* says;
  } cases[] = {
      {"the user's own, 0644", [] {}, true, ""},
      {"others can write it", [&] { ::chmod(file.c_str(), 0666); }, false, "chmod go-w '" },
      {"the group can write it", [&] { ::chmod(file.c_str(), 0664); }, false, "chmod go-w '"},
      {"others can write its folder", [&] { ::chmod(folder.c_str(), 0777); }, false, "klasörü"},
      {"the group can write its folder", [&] { ::chmod(folder.c_str(), 0775); }, false, "klasörü"},
      {"another user's file", [&] { root ? (void)::chown(file.c_str(), kNobody, kNobody) : (void)0; }, !root,
       "başka bir kullanıcıya ait"},
      {"a link to another user's file",
       [&] {
         // The link's target is written fresh in a folder apart from the config folder.
         write(elsewhere / "conf");
         if (root) (void)::chown((elsewhere / "conf").c_str(), kNobody, kNobody);
         fs::remove(file);
         fs::create_symlink(elsewhere / "conf", file);
       },
       !root, "başka bir kullanıcıya ait"},
      {"a link to the user's own file in a folder others can write",
       [&] {
         write(elsewhere / "conf");
         ::chmod(elsewhere.c_str(), 0777);
         fs::remove(file);
         fs::create_symlink(elsewhere / "conf", file);
       },
       false, "klasörü"},
      {"a link to the user's own file", [&] {
         write(elsewhere / "conf");
         fs::remove(file);
         fs::create_symlink(elsewhere / "conf", file);
       },
       true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a fresh 0644 file and two 0755 folders, so no case inherits the one
    // before.
    write(file);
    ::chmod(folder.c_str(), 0755);
    ::chmod(elsewhere.c_str(), 0755);
    c.arrange();
    EXPECT_EQ(dersova::OperatorSetting("DERSOVA_T_A").has_value(), c.used);
    const std::string problem = dersova::OperatorSettingsProblem();
    EXPECT_EQ(problem.empty(), c.used) << problem;
    if (!c.used) {
      // The message points at the fix for each kind of refusal: "chmod go-w" for the file,
      // "klasörü" for a folder, the owner for a foreign file.
      EXPECT_NE(problem.find(c.says), std::string::npos) << problem;
    }
  }
  ::unsetenv("XDG_CONFIG_HOME");
  fs::remove_all(dir);
}

namespace dersova {
namespace {

// An activation with nothing changed does not read the term again; a file cut short under
// the window is no crash: the lost pages read as zeros, no save goes through, and the next
// activation tells the user and reads the term again.
TEST_F(DriveTest, ActivationReadsAgainOnlyWhenSomethingChangedAndSurvivesACutFile) {
  // Set before any term is mapped, so pages lost to a cut file read as zeros instead of ending the
  // process.
  GuardMappedPages();
  TIOObj io(root_);
  ShellState st;
  FakeUi ui;
  ui.io = &io;
  // NormaliseSumDay runs once per term read, so counting its calls counts the loads.
  int loads = 0;
  ShellHooks hooks = MakeShellHooks();
  hooks.NormaliseSumDay = [&](TIOObj& t) {
    ++loads;
    NormaliseSumDay(t.Options);
  };
  ASSERT_EQ(RunActivation(io, st, kSept2026, ui, hooks), ActivationResult::Ready);
  for (const char* name : {"BİR", "İKİ", "ÜÇ"}) {
    TeacherType t;
    NewRecord(io.Teachers, t);
    t.Name.Set(name);
    io.Teachers.AddRecord(t);
  }
  io.SaveAll();
  ASSERT_EQ(RunActivation(io, st, kSept2026, ui, hooks), ActivationResult::Ready);
  // The saved file differs from what was read, so the second activation reads the term once more.
  ASSERT_EQ(loads, 2);  // the list with added records is read again once
  ASSERT_EQ(RunActivation(io, st, kSept2026, ui, hooks), ActivationResult::Ready);
  // Nothing changed, so no read.
  EXPECT_EQ(loads, 2);
  io.Teachers[0].Name.Set("DEĞİŞTİ");  // a dialog that changed a record and was cancelled
  ASSERT_EQ(RunActivation(io, st, kSept2026, ui, hooks), ActivationResult::Ready);
  // An unsaved change in memory also makes activation read again, which restores the saved name.
  EXPECT_EQ(loads, 3);
  EXPECT_EQ(io.Teachers[0].Name.Get(), "BİR");

  const fs::path teachers = io.TermFolder / "teacher.fr2";
  const std::string before = ReadWholeFile(teachers);
  // The file keeps room for one record only, so the pages holding the other two are gone.
  fs::resize_file(teachers, sizeof(TeacherType));
  EXPECT_EQ(io.Teachers[2].Name.Get(), "");  // its page is gone: zeros, not a crash
  ui.calls.clear();
  EXPECT_THROW(io.SaveAll(), IoError);
  // The failed save leaves the cut file at its cut size.
  EXPECT_EQ(ReadWholeFile(teachers).size(), sizeof(TeacherType));
  ASSERT_EQ(RunActivation(io, st, kSept2026, ui, hooks), ActivationResult::Ready);
  EXPECT_EQ(loads, 4);
  ASSERT_FALSE(ui.calls.empty());
  EXPECT_EQ(ui.calls.front(), std::string("info:") + kPagesLostNote);
  // The term read again holds only the one record left in the file, and the user is told pages
  // were lost.
  EXPECT_EQ(io.Teachers.Count(), 1);
  io.SaveAll();  // the term read again saves as ever
}

}  // namespace
}  // namespace dersova
