// dersova-cli as a school's IT person uses it: help per command, data on stdout and
// messages on stderr, the new reading commands, the log line, the export's targets.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "backup/Backup.h"
#include "cli/CliProcess.h"
#include "engine/Engine.h"
#include "store/Codes.h"
#include "store/TermCalendar.h"
#include "workspace/PuanView.h"

namespace fs = std::filesystem;
using namespace dersova;
using dersova::test::Cli;
using dersova::test::CliRun;
using dersova::test::IsJson;
using dersova::test::Quote;

namespace {

// A generated school year 2025 - 2026 with its lessons, recalculated by the command line.
class CliTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string tmpl = (fs::temp_directory_path() / "dersova-cli-XXXXXX").string();
    root_ = new fs::path(mkdtemp(tmpl.data()));
    int rc = -1;
    dersova::test::ReadPipe(Quote(std::string(DERSOVA_BINARY_DIR) + "/gen_term") + " --drive " + Quote(Drive()) +
                                " --teachers 6 --year 2025 >/dev/null 2>&1",
                            &rc);
    ASSERT_EQ(rc, 0);
    ASSERT_EQ(Cli(D() + "--quiet recalc").rc, 0);
  }
  static void TearDownTestSuite() {
    std::error_code ec;
    fs::remove_all(*root_, ec);
    delete root_;
  }
  static std::string Drive() { return (*root_ / "okul").string(); }
  static std::string D() { return "--drive " + Quote(Drive()) + " "; }
  static fs::path Root() { return *root_; }
  static fs::path DataRoot() { return fs::path(Drive()) / "Ordema" / "Dersova"; }

  // Every command --help lists.
  static std::vector<std::string> Commands() {
    std::vector<std::string> names;
    std::istringstream in(Cli("--help").out);
    bool on = false;
    for (std::string line; std::getline(in, line);) {
      if (line.size() > 9 && line.compare(line.size() - 9, 9, "komutlar:") == 0) {
        on = true;
      } else if (line.empty()) {
        on = false;
      } else if (on) {
        names.push_back(line.substr(2, line.find(' ', 2) - 2));
      }
    }
    return names;
  }

 private:
  static fs::path* root_;
};

fs::path* CliTest::root_ = nullptr;

// Every entry of the log, decoded from its UTF-16.
std::string LogText(const fs::path& file) {
  const std::string bytes = fs::exists(file) ? ReadWholeFile(file) : std::string();
  std::string out;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const unsigned c = static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8;
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | c >> 6);
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | c >> 12);
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The number a view cell starts with ("" is 0; an absence name may follow it).
long long CellNumber(const std::string& text) {
  return text.empty() || text[0] < '0' || text[0] > '9' ? 0 : std::stoll(text);
}

}  // namespace

TEST_F(CliTest, EveryCommandPrintsItsHelpOnStdout) {
  const std::vector<std::string> commands = Commands();
  ASSERT_GE(commands.size(), 15u);
  const fs::path nowhere = Root() / "yok";
  for (const std::string& c : commands) {
    for (const char* ask : {" --help", " -h", " x --help"}) {
      const CliRun r = Cli("--drive " + Quote(nowhere.string()) + " " + c + ask);
      EXPECT_EQ(r.rc, 0) << c << ask;
      EXPECT_EQ(r.out.rfind("Kullanım: dersova-cli", 0), 0u) << c << ask << ": " << r.out;
      EXPECT_NE(r.out.find(" " + c), std::string::npos) << c;
      EXPECT_NE(r.out.find("Çıkış kodları"), std::string::npos) << c;
      EXPECT_EQ(r.err, "") << c;
    }
  }
  EXPECT_FALSE(fs::exists(nowhere)) << "help touched the data root";
  // The export's help lists its kinds, or the one asked for.
  const std::string all = Cli("export --help").out;
  for (const char* kind : {"timesheet", "weekly", "kbs", "approval", "absence-month", "absence-year"})
    EXPECT_NE(all.find("export " + std::string(kind)), std::string::npos) << kind;
  const std::string one = Cli("export kbs --help").out;
  EXPECT_NE(one.find("export kbs"), std::string::npos);
  EXPECT_EQ(one.find("export timesheet"), std::string::npos);
  // The week and the month are explained where they are asked for.
  EXPECT_NE(Cli("load-program --help").out.find("1 Eylül"), std::string::npos);
  EXPECT_NE(Cli("--help").out.find("1 Eylül"), std::string::npos);
  EXPECT_EQ(Cli("--quiet --help").rc, 0);
  // A usage error stays exit 2 on stderr.
  const CliRun bad = Cli(D() + "backup");
  EXPECT_EQ(bad.rc, 2);
  EXPECT_EQ(bad.out, "");
  EXPECT_NE(bad.err.find("Kullanım"), std::string::npos);
}

// What a script captures from stdout is data (JSON) or nothing; the words for a person are
// on stderr, and --quiet leaves them out, so cron mails only failures.
TEST_F(CliTest, DataOnStdoutMessagesOnStderr) {
  const std::string archive = (Root() / "gece.zip").string();
  const std::string book = (Root() / "ay.xlsx").string();
  struct Case {
    std::string args;
    bool json;     // stdout holds a JSON document (else nothing)
    bool message;  // a success message on stderr without --quiet
  };
  const std::vector<Case> cases = {
      {"info", true, false},
      {"teachers", true, false},
      {"terms", true, false},
      {"recalc", true, false},
      {"timesheet --teacher 1", true, false},
      {"backup " + Quote(archive), false, true},
      {"verify " + Quote(archive), true, false},
      {"export timesheet --out " + Quote(book), true, false},
      {"resave", false, false},
      {"term-add 2030", false, true},
  };
  for (const Case& c : cases) {
    const CliRun loud = Cli(D() + c.args);
    ASSERT_EQ(loud.rc, 0) << c.args << ": " << loud.err;
    if (c.json)
      EXPECT_TRUE(IsJson(loud.out)) << c.args << ": " << loud.out;
    else
      EXPECT_EQ(loud.out, "") << c.args;
    EXPECT_EQ(!loud.err.empty(), c.message) << c.args << ": " << loud.err;
    if (c.args == "term-add 2030") continue;  // the year is there now: the quiet run would fail
    const CliRun quiet = Cli(D() + "--quiet " + c.args);
    EXPECT_EQ(quiet.rc, 0) << c.args;
    EXPECT_EQ(quiet.err, "") << c.args;
    EXPECT_EQ(quiet.out.empty(), !c.json) << c.args;
  }
  // Failures are not silenced.
  const CliRun failed = Cli(D() + "--quiet term-add 2030");
  EXPECT_EQ(failed.rc, 1);
  EXPECT_NE(failed.err, "");
  // --quiet is a global option: after the command it is the command's (unknown) argument.
  EXPECT_EQ(Cli(D() + "info --quiet").rc, 2);
}

TEST_F(CliTest, TeachersAsJson) {
  const CliRun r = Cli(D() + "teachers");
  ASSERT_EQ(r.rc, 0) << r.err;
  ASSERT_TRUE(IsJson(r.out)) << r.out;
  TIOObj io{fs::path(Drive())};
  io.OpenTerm();
  ASSERT_EQ(io.Teachers.Count(), 6);
  EXPECT_EQ(Count(r.out, "\"No\": "), 6u);
  for (const auto& t : io.Teachers) {
    const std::string row = "{\"No\": " + std::to_string(t->No) + ", \"RecNo\": " + std::to_string(t->RecNo) +
                            ", \"Name\": \"" + t->Name.Get() + "\", \"Branch\": \"" + t->Branch.Get() +
                            "\", \"Id\": \"" + t->Id.Get() + "\", \"Status\": \"" + StatusName(t->personel) + "\"}";
    EXPECT_NE(r.out.find(row), std::string::npos) << row << "\n" << r.out;
  }
}

// The command's numbers are the cells of the timesheet view, opened here as the window opens it.
TEST_F(CliTest, TimesheetIsTheView) {
  TIOObj io{fs::path(Drive())};
  io.OpenTerm();
  DetermineCurrentMonth(io);
  Engine e(io);
  Workspace ws(e);
  ws.Open();
  TPuanView view(e);
  view.filter.status = {false, true, true, true, true};
  ASSERT_TRUE(view.Open(ws.rows, ws.defLists));
  ASSERT_GE(view.rows.size(), 2u);
  int compared = 0, comparedTotals = 0;
  for (size_t r = 1; r <= view.rows.size(); ++r) {
    const int t = view.rows[r - 1];
    const CliRun run = Cli(D() + "timesheet --teacher " + std::to_string(t));
    ASSERT_EQ(run.rc, 0) << run.err;
    ASSERT_TRUE(IsJson(run.out)) << run.out;
    const DefList& defs = view.defLists[r - 1];
    for (int col = kFixedColumns; col < kFixedColumns + view.DayColumns(); ++col) {
      const GridCell cell = view.Cell(static_cast<int>(r), col);
      const int day = view.x1 + col - kFixedColumns;
      std::string hours;
      for (size_t l = 0; l < defs.size(); ++l)
        hours += (l ? ", " : "") + std::to_string(l < cell.lines.size() ? CellNumber(cell.lines[l].text) : 0);
      const std::string want = "\"day\": " + std::to_string(day) + ", \"hours\": [" + hours + "]";
      EXPECT_NE(run.out.find(want), std::string::npos) << "teacher " << t << ": " << want;
      ++compared;
    }
    for (size_t j = 0; j < view.summary.size() && !defs.empty(); ++j) {
      const GridCell cell = view.Cell(static_cast<int>(r), kFixedColumns + view.DayColumns() + static_cast<int>(j));
      const std::string want = "{\"no\": " + std::to_string(view.summary[j]) + ", \"abbrev\": \"" +
                               e.Opt().PayDef(view.summary[j]).Abbrev.Get() +
                               "\", \"hours\": " + std::to_string(CellNumber(cell.lines.at(0).text)) + "}";
      EXPECT_NE(run.out.find(want), std::string::npos) << "teacher " << t << ": " << want << "\n" << run.out;
    }
    // The extra-lesson total is what "Gn.Tp." (definition 30, the school's defaults) shows.
    for (size_t j = 0; j < view.summary.size() && !defs.empty(); ++j)
      if (view.summary[j] == 30) {
        const GridCell cell = view.Cell(static_cast<int>(r), kFixedColumns + view.DayColumns() + static_cast<int>(j));
        EXPECT_NE(run.out.find("\"extraTotal\": " + std::to_string(CellNumber(cell.lines.at(0).text))),
                  std::string::npos)
            << "teacher " << t;
        ++comparedTotals;
      }
  }
  EXPECT_GT(compared, 40);
  EXPECT_GT(comparedTotals, 0);
  view.Close();

  // Another month by its calendar month; a month no pay month starts in; bad input.
  const CliRun nov = Cli(D() + "timesheet --teacher 1 --month 11.2025");
  EXPECT_EQ(nov.rc, 0) << nov.err;
  EXPECT_NE(nov.out.find("\"first\": \"2025-11-01\""), std::string::npos) << nov.out;
  EXPECT_NE(nov.out.find("{\"date\": \"2025-11-03\", \"day\": 64, "), std::string::npos) << nov.out;
  EXPECT_EQ(Cli(D() + "timesheet --teacher 1 --month 07.2031").rc, 1);
  EXPECT_EQ(Cli(D() + "timesheet --teacher 999").rc, 1);
  EXPECT_EQ(Cli(D() + "timesheet --teacher bir").rc, 2);
  EXPECT_EQ(Cli(D() + "timesheet --teacher 1 --month 13-2025").rc, 2);
  EXPECT_EQ(Cli(D() + "timesheet").rc, 2);
}

// verify reads an archive through the restore's own checks and writes nothing.
TEST_F(CliTest, VerifyChecksAsTheRestoreDoes) {
  const fs::path good = Root() / "dogrula.zip";
  ASSERT_EQ(Cli(D() + "--quiet backup " + Quote(good.string())).rc, 0);
  const CliRun ok = Cli(D() + "verify " + Quote(good.string()));
  ASSERT_EQ(ok.rc, 0) << ok.err;
  EXPECT_TRUE(IsJson(ok.out)) << ok.out;
  EXPECT_EQ(ok.out.rfind("{\"ok\": true, \"year\": 2025, \"teachers\": 6, \"files\": [{\"name\": \"sizes.fr2\", "
                         "\"size\": 80}, {\"name\": \"option.fr2\", \"size\": 6744}",
                         0),
            0u)
      << ok.out;
  EXPECT_NE(ok.out.find("{\"name\": \"teacher.fr2\", \"size\": " + std::to_string(6 * sizeof(TeacherType)) + "}"),
            std::string::npos);

  const std::string bytes = ReadWholeFile(good);
  struct Bad {
    const char* what;
    std::string bytes;
  };
  std::string flipped = bytes;
  flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x55);
  const std::vector<Bad> bad = {{"cut", bytes.substr(0, bytes.size() / 2)},
                                {"flipped", flipped},
                                {"trailing", bytes + "x"},
                                {"a zip", "PK\x03\x04 not ours"},
                                {"empty", ""}};
  const fs::path drive(Drive());
  TIOObj io(drive);
  io.OpenTerm();
  for (const Bad& b : bad) {
    const fs::path f = Root() / (std::string(b.what) + ".zip");
    WriteFileAtomic(f, b.bytes);
    const CliRun r = Cli(D() + "verify " + Quote(f.string()));
    EXPECT_EQ(r.rc, 1) << b.what;
    EXPECT_EQ(r.out.rfind("{\"ok\": false, \"error\": ", 0), 0u) << b.what << ": " << r.out;
    EXPECT_TRUE(IsJson(r.out)) << r.out;
    EXPECT_NE(r.err, "") << b.what;
    // The restore refuses the same archive: one set of checks.
    EXPECT_THROW(RestoreTerm(io, f), IoError) << b.what;
  }
  EXPECT_EQ(Cli(D() + "verify " + Quote((Root() / "yok.zip").string())).rc, 1);
  EXPECT_EQ(Cli(D() + "verify").rc, 2);
}

// Writing commands and backup leave one line each in the log; reading commands none.
TEST_F(CliTest, OneLogLinePerWritingCommand) {
  const fs::path log = DataRoot() / "dersova.txt";
  const std::string before = LogText(log);
  const std::string archive = (Root() / "log.zip").string();
  ASSERT_EQ(Cli(D() + "--quiet backup " + Quote(archive)).rc, 0);
  ASSERT_EQ(Cli(D() + "resave").rc, 0);
  ASSERT_EQ(Cli(D() + "--quiet term-add 2040").rc, 0);
  EXPECT_EQ(Cli(D() + "restore " + Quote((Root() / "yok.zip").string())).rc, 1);
  for (const char* reading : {"info", "teachers", "terms", "timesheet --teacher 1"})
    EXPECT_EQ(Cli(D() + reading).rc, 0) << reading;
  EXPECT_EQ(Cli(D() + "verify " + Quote(archive)).rc, 0);
  EXPECT_EQ(Cli(D() + "term-add").rc, 2);  // a usage error did nothing

  const std::string added = LogText(log).substr(before.size());
  EXPECT_EQ(Count(added, "\r\n"), 4u) << added;
  EXPECT_EQ(Count(added, ";dersova-cli."), 4u) << added;
  EXPECT_NE(added.find(";dersova-cli.backup;backup " + archive + ": tamamlandı;"), std::string::npos) << added;
  EXPECT_NE(added.find(";dersova-cli.resave;resave: tamamlandı;"), std::string::npos) << added;
  EXPECT_NE(added.find(";dersova-cli.term-add;term-add 2040: tamamlandı;"), std::string::npos) << added;
  EXPECT_TRUE(std::regex_search(added, std::regex(";dersova-cli\\.restore;restore [^;]*yok\\.zip: başarısız \\(çıkış "
                                                  "1\\): [^;]+;")))
      << added;
  EXPECT_EQ(added.rfind("dersova V", 0), 0u) << added;  // the window's log name: one file for both
}

// A relative --drive still gives absolute folders.
TEST_F(CliTest, FoldersAreAbsolute) {
  const std::string cd = "cd " + Quote(Root().string()) + " &&";
  const CliRun terms = Cli("--drive okul terms", cd);
  ASSERT_EQ(terms.rc, 0) << terms.err;
  EXPECT_NE(terms.out.find("\"folder\": \"" + (DataRoot() / "2025").string() + "\""), std::string::npos)
      << terms.out;
  const CliRun info = Cli("--drive ./okul/../okul info", cd);
  EXPECT_NE(info.out.find("\"termFolder\": \"" + (DataRoot() / "2025").string() + "\""), std::string::npos)
      << info.out;
  // Dates beside term days.
  const CliRun recalc = Cli(D() + "recalc");
  EXPECT_TRUE(std::regex_search(recalc.out, std::regex("\"firstDay\": 29, .*\"monday\": \"2025-09-29\"")))
      << recalc.out;
}

// export writes only what its name says: .xlsx, or .xls and .pdf through LibreOffice.
TEST_F(CliTest, ExportTargets) {
  struct Case {
    const char* name;
    std::string env;
    int rc;
  };
  const std::vector<Case> cases = {
      {"ay.pdf", "DERSOVA_SOFFICE=/yok/soffice", 1},
      {"ay.doc", "", 1},
      {"ay", "", 1},
      {"ay.xlsx.txt", "", 1},
      {"ay.xls", "DERSOVA_SOFFICE=/yok/soffice", 1},
      {"AY.XLSX", "", 0},
  };
  for (const Case& c : cases) {
    const fs::path f = Root() / c.name;
    for (const char* kind : {"timesheet", "kbs"}) {
      const CliRun r = Cli(D() + "export " + kind + " --out " + Quote(f.string()), c.env);
      EXPECT_EQ(r.rc, c.rc) << c.name << " " << kind << ": " << r.err;
      EXPECT_EQ(fs::exists(f), c.rc == 0) << c.name << " " << kind;
      if (c.rc) {
        EXPECT_NE(r.err.find(".xlsx"), std::string::npos) << r.err;
      }
    }
  }
}
