// The month's check: one fault of each kind planted in a generated school is found, each
// exactly once and on its teacher, nothing on the clean teachers, and the store is left
// byte for byte as it was.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "refdata/Tckn.h"
#include "store/Calendar.h"
#include "store/TermCalendar.h"
#include "workspace/MonthCheck.h"
#include "workspace/Workspace.h"

using namespace dersova;
namespace fs = std::filesystem;

namespace {

TEST(Tckn, PublicRule) {
  struct Case {
    const char* id;
    TcknProblem want;
  };
  const Case cases[] = {
      {"10000000146", TcknProblem::None},       {"12345678950", TcknProblem::None},
      {"", TcknProblem::Empty},                 {"1234567895", TcknProblem::NotElevenDigits},
      {"123456789500", TcknProblem::NotElevenDigits}, {"1234567895O", TcknProblem::NotElevenDigits},
      {"12345678950 ", TcknProblem::NotElevenDigits}, {"02345678950", TcknProblem::LeadingZero},
      {"12345678951", TcknProblem::CheckDigits},  // the 11th digit wrong
      {"12345678940", TcknProblem::CheckDigits},  // the 10th digit wrong
      {"12345679850", TcknProblem::CheckDigits},  // two digits swapped
  };
  for (const Case& c : cases) EXPECT_EQ(CheckTckn(c.id), c.want) << c.id;
  EXPECT_EQ(CompleteTckn("123456789"), "12345678950");
  // 1 9 0 9 0 9 0 9 0: the tenth digit's sum is 1 * 7 - 36, below zero before the modulus.
  EXPECT_EQ(CompleteTckn("190909090"), "19090909018");
  EXPECT_TRUE(ValidTckn("19090909018"));
  EXPECT_EQ(CompleteTckn("12345"), "");
}

// A generated school (gen_term, October 2024 current), calculated as `recalc` does.
class MonthCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "dersova-check-XXXXXX").string();
    dir_ = mkdtemp(tmpl.data());
    const std::string cmd = std::string(DERSOVA_BINARY_DIR) + "/gen_term --drive '" + dir_.string() +
                            "' --teachers 10 --year 2024 --seed 3 >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    io_ = std::make_unique<TIOObj>(dir_);
    io_->OpenTerm();
    DetermineCurrentMonth(*io_);
    e_ = std::make_unique<Engine>(*io_);
    period_ = ComputeDisplayPeriod(*io_);
    ASSERT_TRUE(period_.Valid());
    e_->IgnorePeriods = true;
    e_->RecalcWeeks = period_.WC;
    e_->Calc.RecalculateAll(period_.p_x1);
    ASSERT_EQ(io_->Teachers.Count(), 10);
  }
  void TearDown() override {
    e_.reset();
    io_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  TeacherType& T(int no) { return *io_->Teachers.Find(no); }
  int Day(int month, int day) const { return DateToTermDay(io_->TermBaseDate, MakeDate(2024, month, day)); }
  static ViewFilter Everyone() {
    ViewFilter f;
    f.status = {false, true, true, true, true};
    return f;
  }
  // Every byte the check could change.
  std::string Snapshot() const {
    std::string s(reinterpret_cast<const char*>(&io_->Options), sizeof io_->Options);
    for (const auto& t : io_->Teachers) s.append(reinterpret_cast<const char*>(t.get()), sizeof(TeacherType));
    for (const auto& m : io_->Months) s.append(reinterpret_cast<const char*>(m.get()), sizeof(MonthType));
    for (const auto& h : io_->Holidays) s.append(reinterpret_cast<const char*>(h.get()), sizeof(HolType));
    return s;
  }

  fs::path dir_;
  std::unique_ptr<TIOObj> io_;
  std::unique_ptr<Engine> e_;
  DisplayPeriod period_;
};

TEST_F(MonthCheckTest, FindsEachPlantedFaultOnceAndNothingElse) {
  const ViewFilter everyone = Everyone();
  {
    const MonthCheck clean = CheckMonth(*io_, &everyone);
    ASSERT_TRUE(clean.valid);
    EXPECT_EQ(clean.first, MakeDate(2024, 10, 1));
    EXPECT_EQ(clean.last, MakeDate(2024, 10, 31));
    EXPECT_EQ(clean.Count(), 0) << clean.findings.front().text;
  }

  // 1: an identity number whose check digits fail.
  T(1).Id.Set("12345678951");
  // 2 and 3: one person twice (3 carries 2's number).
  T(3).Id.Set(T(2).Id.Get());
  // 4: his own code for the paid lessons is one the KBS sheet does not write.
  T(4).kb[3].Set("131");
  // 5: a day of the week of 14 October whose paid hours were taken back without a
  // calculation since (as after a change that was never calculated).
  int staleDay = 0;
  for (int d = Day(10, 14); d <= Day(10, 18) && !staleDay; ++d)
    for (HourEntry& h : T(5).Day(d).Hours)
      if (h.Counts[3] != 0) {
        h.Counts[3] = 0;
        h.Counts[2] = 1;
        staleDay = d;
      }
  ASSERT_NE(staleDay, 0);
  // 6: the week of 21 October set to manual, then its cap lowered under its paid hours.
  const int w21 = WeekOf(Day(10, 21));
  T(6).ot[w21 - 1] = 0;
  T(6).Week(w21).MaxPaid = 1;
  // 7: the week of 7 October has no lessons (and no holiday or absence), and was calculated so.
  for (int d = Day(10, 7); d < Day(10, 7) + 7; ++d) std::memset(static_cast<void*>(&T(7).Day(d)), 0, sizeof(DayEntry));
  e_->Calc.RecalculateFrom(7, period_.p_x1);
  // 8: a status none of the four: paid, yet on no printed timesheet.
  T(8).personel = 0;
  e_->Calc.RecalculateFrom(8, period_.p_x1);

  const std::string before = Snapshot();
  const MonthCheck c = CheckMonth(*io_, &everyone);
  EXPECT_TRUE(Snapshot() == before) << "the check changed the store";

  struct Want {
    CheckKind kind;
    int teacher, other, week, day;
  };
  const Want want[] = {
      {CheckKind::Tckn, 1, 0, 0, 0},
      {CheckKind::SamePerson, 2, 3, 0, 0},
      {CheckKind::KbsCode, 4, 0, 0, 0},
      {CheckKind::Stale, 5, 0, Day(10, 14), staleDay},
      {CheckKind::OverCap, 6, 0, Day(10, 21), 0},
      {CheckKind::NoLessonsWeek, 7, 0, Day(10, 7), 0},
      {CheckKind::LeftOut, 8, 0, 0, 0},
  };
  ASSERT_EQ(c.Count(), 7);
  for (size_t i = 0; i < 7; ++i) {
    const CheckFinding& f = c.findings[i];
    EXPECT_EQ(f.kind, want[i].kind) << i;
    EXPECT_EQ(f.teacher, want[i].teacher) << CheckKindKey(f.kind);
    EXPECT_EQ(f.other, want[i].other) << CheckKindKey(f.kind);
    EXPECT_EQ(f.week, want[i].week) << CheckKindKey(f.kind);
    EXPECT_EQ(f.day, want[i].day) << CheckKindKey(f.kind);
    EXPECT_FALSE(f.text.empty());
    EXPECT_EQ(c.counts[static_cast<size_t>(want[i].kind)], 1);
  }
  EXPECT_NE(c.findings[1].text.find(T(3).Name.Get()), std::string::npos) << c.findings[1].text;
  EXPECT_NE(c.findings[2].text.find("\"131\""), std::string::npos) << c.findings[2].text;

  // The window's groups: one per teacher with findings, in list order.
  const auto groups = CheckGroups(*io_, c);
  ASSERT_EQ(groups.size(), 7u);
  EXPECT_EQ(groups[4].teacher, 6);
  EXPECT_EQ(groups[4].title, "6  " + T(6).Name.Get() + " (1 uyarı)");
  EXPECT_EQ(CheckWhenText(*io_, c.findings[4]), "21.10.2024 haftası");
  EXPECT_EQ(CheckWhenText(*io_, c.findings[3]), DayToDate(TermDayToDate(io_->TermBaseDate, staleDay)));
  EXPECT_EQ(CheckQuestion(c).rfind("Bu ayda 7 uyarı var: 1 T.C. kimlik numarası, 1 aynı kişi, ", 0), 0u)
      << CheckQuestion(c);

  // Once calculated again, the stale week is today's; the rest stays found.
  e_->Calc.RecalculateFrom(5, period_.p_x1);
  EXPECT_EQ(CheckMonth(*io_, &everyone).counts[static_cast<size_t>(CheckKind::Stale)], 0);
}

// The view's filters: a paid teacher of a status not ticked, or of another school, is
// left out; one without paid hours is not; without a filter nobody is.
TEST_F(MonthCheckTest, LeftOutByTheViewsFilters) {
  for (int no = 1; no <= 10; ++no) T(no).personel = 1;
  T(2).personel = 2;
  T(3).okul.Set("B");
  for (int d = period_.p_x1; d <= period_.p_x2; ++d)  // 4: an Ücretli with nothing paid
    std::memset(static_cast<void*>(&T(4).Day(d)), 0, sizeof(DayEntry));
  T(4).personel = 2;
  e_->Calc.RecalculateAll(period_.p_x1);

  ViewFilter f;  // as the view opens: "Kadrolu"
  MonthCheck c = CheckMonth(*io_, &f);
  std::set<int> left;
  for (const CheckFinding& x : c.findings)
    if (x.kind == CheckKind::LeftOut) left.insert(x.teacher);
  EXPECT_EQ(left, (std::set<int>{2}));
  f.school = "A";  // teachers with no school text are left out too
  c = CheckMonth(*io_, &f);
  EXPECT_EQ(c.counts[static_cast<size_t>(CheckKind::LeftOut)], 9);
  f.school = "B";
  c = CheckMonth(*io_, &f);
  left.clear();
  for (const CheckFinding& x : c.findings)
    if (x.kind == CheckKind::LeftOut) left.insert(x.teacher);
  EXPECT_EQ(left.size(), 8u);
  EXPECT_FALSE(left.count(3));
  EXPECT_FALSE(left.count(4));
  EXPECT_EQ(CheckMonth(*io_, nullptr).counts[static_cast<size_t>(CheckKind::LeftOut)], 0);
}

// One person twice: the same number, or the same name where one has no number. Two
// people of one name with numbers of their own are not; each later record is named once.
TEST_F(MonthCheckTest, SamePersonPairs) {
  const ViewFilter everyone = Everyone();
  for (int no = 1; no <= 10; ++no) T(no).Name.Set("ÖĞRETMEN " + std::to_string(no));
  T(2).Name.Set("AYŞE KAYA");
  T(5).Name.Set("AYŞE KAYA");  // both with numbers of their own: two people
  T(6).Name.Set("ALİ DEMİR");
  T(9).Name.Set("ALİ DEMİR");
  T(9).Id.Set("");  // no number: maybe 6 again (and tckn: he is paid)
  T(8).Id.Set(T(7).Id.Get());
  T(10).Id.Set(T(7).Id.Get());
  const MonthCheck c = CheckMonth(*io_, &everyone);
  std::set<std::pair<int, int>> pairs;
  for (const CheckFinding& f : c.findings)
    if (f.kind == CheckKind::SamePerson) pairs.insert({f.teacher, f.other});
  EXPECT_EQ(pairs, (std::set<std::pair<int, int>>{{6, 9}, {7, 8}, {7, 10}}));
  EXPECT_EQ(c.counts[static_cast<size_t>(CheckKind::Tckn)], 1);
}

}  // namespace
