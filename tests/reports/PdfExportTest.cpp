// Every workbook as PDF: LibreOffice prints exactly the workbook's pages (its manual
// breaks + 1), and a conversion that fails, is killed or has no LibreOffice to run
// leaves nothing beside the target.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <set>
#include <thread>

#include "GeneratedSchool.h"
#include "common/OctoberSchool.h"
#include "sheets/Office.h"
#include "sheets/WorkbookWriter.h"

extern char** environ;

using namespace dersova;
namespace fs = std::filesystem;

namespace {

std::set<std::string> Names(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

std::string Read(const fs::path& f) {
  std::ifstream in(f);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// ---- Each kind, printed ---------------------------------------------------------------

struct Kind {
  const char* kind;
  const char* args;
};
void PrintTo(const Kind& k, std::ostream* os) { *os << k.kind << " " << k.args; }

class EveryKindAsPdf : public test::GeneratedSchool, public ::testing::WithParamInterface<Kind> {};

TEST_P(EveryKindAsPdf, PrintsTheWorkbooksPages) {
  if (FindOffice().empty()) GTEST_SKIP() << "LibreOffice is not installed";
  const Kind k = GetParam();
  const fs::path out = dir / "out";
  fs::create_directories(out);
  const fs::path xlsx = out / "kitap.xlsx", pdf = out / "kitap.pdf";
  const std::string command = std::string("export ") + k.kind + " " + k.args + " --out ";
  ASSERT_EQ(Cli(command + "'" + xlsx.string() + "'"), 0) << err;
  ASSERT_EQ(Cli(command + "'" + pdf.string() + "'"), 0) << err;
  // Each sheet that holds a cell prints its manual breaks + 1 pages; an empty one none.
  // (Read from the sheets' XML: openpyxl takes long over the statement's many merges.)
  const std::string counted = test::Python(dir, R"PY(
import re, sys, zipfile
pages = breaks = 0
z = zipfile.ZipFile(sys.argv[1])
for name in z.namelist():
    if re.match(r"xl/worksheets/sheet\d+\.xml$", name):
        xml = z.read(name).decode()
        if "<c " in xml:
            n = len(re.findall(r"<brk ", xml))
            breaks += n
            pages += n + 1
print("%d %d" % (pages, breaks))
)PY", {xlsx});
  int expected = 0, breaks = 0;
  ASSERT_EQ(std::sscanf(counted.c_str(), "%d %d", &expected, &breaks), 2) << counted;
  EXPECT_EQ(test::PdfPageCount(pdf), expected) << k.kind << ": " << breaks << " breaks";
  // A school of 60 runs over pages (a teacher's yearly book is one teacher's, over months).
  if (std::string(k.kind) != "absence-year") {
    EXPECT_GT(breaks, 0) << k.kind;
  }
  // Nothing of the conversion beside the two files.
  EXPECT_EQ(Names(out), (std::set<std::string>{"kitap.xlsx", "kitap.pdf"}));
}

INSTANTIATE_TEST_SUITE_P(Kinds, EveryKindAsPdf,
                         ::testing::Values(Kind{"timesheet", ""}, Kind{"weekly", ""}, Kind{"kbs", ""},
                                           Kind{"approval", "--date 13.10.2026"},
                                           Kind{"absence-month", "--month 10.2026"},
                                           Kind{"absence-year", "--teacher 1"}, Kind{"statement", ""}),
                         [](const ::testing::TestParamInfo<Kind>& i) {
                           std::string n = i.param.kind;
                           n.erase(std::remove(n.begin(), n.end(), '-'), n.end());
                           return n;
                         });

// ---- Failures ---------------------------------------------------------------------------

// A stand-in for LibreOffice that does one thing (a shell script body), given as
// $out (where it was told to write) and $src (the workbook).
struct FakeOffice {
  fs::path script;
  FakeOffice(const fs::path& dir, const std::string& body) : script(dir / "soffice") {
    std::ofstream(script) << "#!/bin/sh\nout=.; src=\n"
                             "while [ $# -gt 0 ]; do case \"$1\" in --outdir) out=\"$2\"; shift;; *) src=\"$1\";; esac; "
                             "shift; done\nb=$(basename \"$src\"); res=\"$out/${b%.*}.pdf\"\n"
                          << body << "\n";
    fs::permissions(script, fs::perms::owner_all);
  }
};

// Sets an environment variable for the test's lifetime.
struct Env {
  std::string name;
  Env(const std::string& n, const std::string& value) : name(n) { ::setenv(n.c_str(), value.c_str(), 1); }
  ~Env() { ::unsetenv(name.c_str()); }
};

struct PdfFailure : ::testing::Test {
  test::OctoberSchool s{1};
  fs::path target = s.Dir() / "hedef";
  fs::path temp = s.Dir() / "gecici";
  PdfFailure() {
    fs::create_directories(target);
    fs::create_directories(temp);
    std::ofstream(target / "ay.pdf") << "eski";
  }
  WorkbookWriter Book() {
    WorkbookWriter w;
    w.SetValue(1, 1, "EK DERS");
    return w;
  }
};

TEST_F(PdfFailure, AFailedOrKilledConversionLeavesNothing) {
  const Env tmp("TMPDIR", temp.string());
  // LibreOffice killed halfway (part of a file and its lock written), failing with a
  // code, or ending with 0 and nothing written (as it does).
  for (const std::string body : {"printf '%%PDF-1.4 yar' > \"$res\"; : > \"$out/.~lock.$b#\"; kill -9 $$",
                                 "printf '%%PDF-1.4 yar' > \"$res\"; exit 3", "exit 0"}) {
    SCOPED_TRACE(body);
    const FakeOffice office(s.Dir(), body);
    const Env soffice("DERSOVA_SOFFICE", office.script.string());
    EXPECT_THROW(Book().SaveWorkbook((target / "ay.pdf").string()), ReportError);
    EXPECT_EQ(Names(target), (std::set<std::string>{"ay.pdf"}));
    EXPECT_EQ(Read(target / "ay.pdf"), "eski");
    EXPECT_TRUE(fs::is_empty(temp)) << "the conversion's own folder is removed";
  }
  // A conversion that works replaces the file, and leaves nothing else either.
  const FakeOffice office(s.Dir(), "printf '%%PDF-1.4 yeni' > \"$res\"");
  const Env soffice("DERSOVA_SOFFICE", office.script.string());
  Book().SaveWorkbook((target / "ay.pdf").string());
  EXPECT_EQ(Names(target), (std::set<std::string>{"ay.pdf"}));
  EXPECT_EQ(Read(target / "ay.pdf"), "%PDF-1.4 yeni");
  EXPECT_TRUE(fs::is_empty(temp));
}

TEST_F(PdfFailure, RefusedWithoutLibreOffice) {
  s.io.SaveAll();
  const std::string cli = std::string(DERSOVA_BINARY_DIR) + "/dersova-cli --drive '" + s.Dir().string() + "' ";
  const fs::path errFile = s.Dir() / "err.txt";
  auto run = [&](const std::string& args) {
    const int status = std::system(("DERSOVA_SOFFICE='" + (s.Dir() / "yok").string() + "' " + cli + args +
                                    " >/dev/null 2>'" + errFile.string() + "'")
                                       .c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  for (const char* kind : {"timesheet", "statement", "kbs"}) {
    EXPECT_EQ(run(std::string("export ") + kind + " --out '" + (target / "yeni.pdf").string() + "'"), 1) << kind;
    EXPECT_NE(Read(errFile).find("PDF dosyası yazmak için LibreOffice gerekir"), std::string::npos) << Read(errFile);
  }
  EXPECT_EQ(run("export timesheet --out '" + (target / "yeni.doc").string() + "'"), 1);
  EXPECT_NE(Read(errFile).find(".xlsx, .xls ya da .pdf"), std::string::npos) << Read(errFile);
  EXPECT_EQ(Names(target), (std::set<std::string>{"ay.pdf"}));
  // In process, the same refusal before anything is written.
  const Env soffice("DERSOVA_SOFFICE", (s.Dir() / "yok").string());
  try {
    Book().SaveWorkbook((target / "yeni.pdf").string());
    ADD_FAILURE() << "written without LibreOffice";
  } catch (const ReportError& e) {
    EXPECT_STREQ(e.what(), kPdfNeedsOffice);
  }
  EXPECT_EQ(Names(target), (std::set<std::string>{"ay.pdf"}));
}

// The command killed while LibreOffice converts: nothing of it beside the target.
TEST_F(PdfFailure, AKilledCommandLeavesNothingBesideTheTarget) {
  s.io.SaveAll();
  const fs::path pidFile = s.Dir() / "office.pid";
  const FakeOffice office(s.Dir(), "echo $$ > '" + pidFile.string() + "'; exec sleep 60");
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  env.push_back("DERSOVA_SOFFICE=" + office.script.string());
  env.push_back("TMPDIR=" + temp.string());
  std::vector<std::string> args = {std::string(DERSOVA_BINARY_DIR) + "/dersova-cli", "--drive", s.Dir().string(),
                                   "export", "statement", "--out", (target / "yeni.pdf").string()};
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t cli = 0;
  ASSERT_EQ(::posix_spawn(&cli, argv[0], nullptr, nullptr, argv.data(), envp.data()), 0);
  // Waits for the conversion to be under way (the stand-in says so), or for the command to end.
  int status = 0;
  bool ended = false;
  while (!fs::exists(pidFile) || fs::file_size(pidFile) == 0) {
    if (::waitpid(cli, &status, WNOHANG) == cli) {
      ended = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_FALSE(ended) << "the command ended before it converted (exit " << WEXITSTATUS(status) << ")";
  ::kill(cli, SIGKILL);
  ::waitpid(cli, &status, 0);
  const pid_t soffice = static_cast<pid_t>(std::atoi(Read(pidFile).c_str()));
  if (soffice > 0) ::kill(soffice, SIGKILL);
  EXPECT_EQ(Names(target), (std::set<std::string>{"ay.pdf"}));
  EXPECT_EQ(Read(target / "ay.pdf"), "eski");
  // What the killed command left is in the temporary folder alone.
  EXPECT_FALSE(fs::is_empty(temp));
}

}  // namespace
