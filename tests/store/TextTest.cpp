/*
 * Checks the text helpers against fixed results: the code-page conversion byte by byte against
 * iconv, cutting of fixed-length fields, Turkish upper-casing and ASCII folding, number and key
 * filters, code and status names, and the calendar arithmetic for term days, weeks and school
 * years. Each test calls only free functions or a PString value, so no files or shared state are
 * involved.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <iconv.h>

#include "store/Calendar.h"
#include "store/Codes.h"
#include "store/Cp1254.h"
#include "store/PString.h"
#include "store/Text.h"

using namespace dersova;

// For each of the 256 bytes iconv gives the reference result: a byte it converts must give the
// same UTF-8 and convert back to itself, and a byte it rejects must give the one fixed replacement
// sequence.
TEST(Cp1254, AgreesWithIconvForEveryByte) {
  iconv_t cd = iconv_open("UTF-8", "CP1254");
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
  for (int b = 0; b < 256; ++b) {
    char in[1] = {static_cast<char>(b)};
    char out[8] = {};
    char* ip = in;
    char* op = out;
    size_t il = 1, ol = sizeof out;
    // The conversion state is reset before each byte so a failed byte cannot affect the next one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    const bool ok = iconv(cd, &ip, &il, &op, &ol) != static_cast<size_t>(-1);
    const std::string mine = Cp1254ToUtf8(std::string(1, static_cast<char>(b)));
    if (ok) {
      EXPECT_EQ(mine, std::string(out, op)) << "byte " << b;
      EXPECT_EQ(Utf8ToCp1254(mine), std::string(1, static_cast<char>(b))) << "byte " << b;
    } else {
      EXPECT_EQ(mine, "\xEF\xBF\xBD") << "undefined byte " << b;
    }
  }
  iconv_close(cd);
}

TEST(Cp1254, FieldsCutAndUnknownCharacters) {
  // The field keeps at most five characters: the nine-letter name is cut to ŞİMŞE, and len counts
  // code-page bytes (one per letter), not UTF-8 bytes.
  PString<5> f{};
  f.Set("ŞİMŞEKLER");
  EXPECT_EQ(f.len, 5);
  EXPECT_EQ(f.Raw(), "\xDE\xDDM\xDE" "E");
  EXPECT_EQ(f.Get(), "ŞİMŞE");
  f.Set("a€✓");  // € exists in the code page, the check mark does not
  EXPECT_EQ(f.Raw(), "a\x80?");
  // Length never reports more than the field's capacity, so a damaged length of 200 reads as 5.
  f.len = 200;  // damaged length byte never reads past the field
  EXPECT_EQ(f.Length(), 5);
}

TEST(Text, TurkishUpperAndAsciiFold) {
  EXPECT_EQ(TurkishUpper("ismail ılgaz çöğüş"), "İSMAİL ILGAZ ÇÖĞÜŞ");
  EXPECT_EQ(TurkishUpper("Straße 1"), "STRAßE 1");
  // Folds the Latin-1 look-alikes of the code page's Turkish letters; ğ and ş only upper-case.
  EXPECT_EQ(AsciiFold("çiğdem ÖZÜŞ"), "CIĞDEM OZUŞ");
  EXPECT_EQ(AsciiFold("\u00D0\u00F0\u00DE\u00FD"), "GGSI");
  EXPECT_EQ(AsciiFold(U'\u00DD'), U'I');
  EXPECT_EQ(AsciiFold(U'\u00FE'), U'S');
}

TEST(Text, NumbersAndFilters) {
  EXPECT_EQ(ZeroPad(7, 2), "07");
  EXPECT_EQ(ZeroPad(123, 2), "123");
  EXPECT_EQ(NumText(0), "");
  EXPECT_EQ(NumText(12), "12");
  EXPECT_EQ(MarkText(true), "X");
  EXPECT_EQ(TextToNumber("  42 "), 42);
  EXPECT_EQ(TextToNumber(""), 0);
  // ParseNumber rejects text with a non-digit instead of returning a partial value; TextToNumber
  // trims spaces and reads empty text as 0.
  EXPECT_FALSE(ParseNumber("4a").has_value());
  EXPECT_TRUE(NumberKeyAllowed(U'7'));
  EXPECT_TRUE(NumberKeyAllowed(kBackspace));
  EXPECT_FALSE(NumberKeyAllowed(U'.'));
  EXPECT_TRUE(DateKeyAllowed(U'.'));
  EXPECT_FALSE(DateKeyAllowed(U'a'));
}

TEST(Codes, NamesAndStatuses) {
  EXPECT_EQ(KbsCodeName("119"), "Nöbet Ücreti");
  EXPECT_EQ(KbsCodeName("118"), "");
  EXPECT_EQ(KbsCodeName(""), "");
  EXPECT_EQ(StatusName(2), "Ücretli");
  EXPECT_EQ(StatusName(5), "");
}

struct CalendarCase {
  int eduYear;
  int baseY, baseM, baseD;
};

// The base is the Monday of the week holding 1 September: in 2024 that day is a Sunday, so the
// base falls back to 26 August; in 2025 it is a Monday and is the base itself.
TEST(Calendar, TermBaseIsMondayOfFirstSeptemberWeek) {
  for (auto c : {CalendarCase{2024, 2024, 8, 26}, CalendarCase{2025, 2025, 9, 1}, CalendarCase{2026, 2026, 8, 31},
                 CalendarCase{2023, 2023, 8, 28}}) {
    const int base = TermBaseDateOf(c.eduYear);
    EXPECT_EQ(base, MakeDate(c.baseY, c.baseM, c.baseD)) << c.eduYear;
    EXPECT_EQ(WeekdayOf(base), 1);
  }
  const int base = TermBaseDateOf(2024);
  // Term days count from 1 at the base: day 1 is 26 August 2024, so day 7 is Sunday 1 September
  // and day 8 is the next Monday, the first day of week 2; day 13 maps back to that Monday.
  EXPECT_EQ(DayToDate(TermDayToDate(base, 7)), "01.09.2024");
  EXPECT_EQ(WeekdayOfTermDay(base, 8), 1);
  EXPECT_EQ(WeekOfTermDay(MondayOfTermDay(base, 8)), 2);
  EXPECT_EQ(MondayOfTermDay(base, 13), 8);
  EXPECT_EQ(DateToTermDay(base, MakeDate(2024, 9, 2)), 8);
  EXPECT_TRUE(InTerm(base, TermDayToDate(base, 400)));
  EXPECT_FALSE(InTerm(base, TermDayToDate(base, 401)));
  EXPECT_FALSE(InTerm(base, base - 1));
}

TEST(Calendar, DateTextsAndYears) {
  EXPECT_TRUE(ValidDateText("01/09/2024"));
  EXPECT_FALSE(ValidDateText("1.9.2024"));
  EXPECT_TRUE(ValidDateText(""));
  EXPECT_EQ(DateToDay("01.09.2024"), MakeDate(2024, 9, 1));
  // DateToDay returns 0 for invalid text, the same number MakeDate gives for 30 December 1899,
  // where the day numbering starts.
  EXPECT_EQ(DateToDay("31.02.2024"), 0);  // right shape, no such day
  EXPECT_EQ(DateToDay("1.9.2024"), 0);
  EXPECT_EQ(DayToDate(MakeDate(2025, 2, 28)), "28.02.2025");
  EXPECT_EQ(SchoolYearOf(MakeDate(2025, 8, 15)), 2024);
  EXPECT_EQ(SchoolYearOf(MakeDate(2025, 9, 1)), 2025);
  EXPECT_EQ(SchoolYearOf(MakeDate(2025, 12, 31)), 2025);
  EXPECT_EQ(EduYearText(2024), "2024 - 2025");
  // MonthYear gives the calendar year of a school-year month: January falls in the year after the
  // start year, September in the start year, and 13 is out of range and gives 0.
  EXPECT_EQ(MonthYear(2024, 1), 2025);
  EXPECT_EQ(MonthYear(2024, 9), 2024);
  EXPECT_EQ(MonthYear(2024, 13), 0);
  EXPECT_EQ(DaysInMonthOf(MakeDate(2024, 2, 10)), 29);
  EXPECT_EQ(DaysInMonthOf(MakeDate(2025, 2, 10)), 28);
  EXPECT_EQ(MakeDate(1899, 12, 30), 0);
  EXPECT_EQ(MakeDate(2024, 1, 1), 45292);  // the day number spreadsheets use
}

TEST(Calendar, WeeksBetween) {
  // Wednesday 2 October 2024 to Friday 1 November 2024: five Monday-Sunday weeks.
  EXPECT_EQ(WeeksBetween(MakeDate(2024, 11, 1), MakeDate(2024, 10, 2)), 5);
  EXPECT_EQ(WeeksBetween(MakeDate(2024, 9, 8), MakeDate(2024, 9, 2)), 1);   // Monday..Sunday
  EXPECT_EQ(WeeksBetween(MakeDate(2024, 9, 9), MakeDate(2024, 9, 8)), 2);   // Sunday..Monday
  EXPECT_EQ(WeeksBetween(MakeDate(2024, 9, 2), MakeDate(2024, 9, 2)), 1);
}

// Dates from a damaged month list can be any 32-bit value: no overflow (UBSan checks it),
// and the results stay far outside any term.
TEST(Calendar, ExtremeDatesDoNotOverflow) {
  const int base = TermBaseDateOf(2024);
  for (int date : {INT32_MIN, INT32_MIN + 1, -1, INT32_MAX - 1, INT32_MAX}) {
    SCOPED_TRACE(date);
    const int d = DateToTermDay(base, date);
    EXPECT_TRUE(d < 1 || d > 420) << d;
    EXPECT_EQ(d < 1, date < base);
    EXPECT_EQ(TermDayToDate(base, d) < base, date < base);
  }
  // The later date is the first argument: across the full 32-bit range the count is large and
  // positive, and with the arguments swapped it turns negative rather than wrapping.
  EXPECT_GT(WeeksBetween(INT32_MAX, INT32_MIN), 1000000);
  EXPECT_LT(WeeksBetween(INT32_MIN, INT32_MAX), 0);
}
