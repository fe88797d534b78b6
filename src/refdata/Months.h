#pragma once
// Pay months ("Puantaj Ayı"): the date rules, the month list operations, the
// display period and weeks of a month, and the enabling rules of the month forms.
#include <string>
#include <string_view>
#include <vector>

#include "store/TableView.h"
#include "store/TermStore.h"

namespace dersova {

extern const char* const kMonthListFullText;
// Confirmation text of "Sil" in "AYLAR" (six spaces as the users know it).
extern const char* const kDeleteMonthText;
// Longest text the date fields of "TARİH BELİRLE" take.
constexpr int kPeriodFieldLength = 12;

// Both texts are dates dd.mm.yyyy (any separators) of real calendar days within
// term days 1..400, and end >= start. A text of the right shape that is no
// calendar date (32.01.2025, 01.13.2025) is not valid.
bool ValidPeriod(int termBaseDate, std::string_view start, std::string_view end);

// Appends a month with all 30 definitions on the given period; the first month
// of a list becomes the current one. Returns its No, or 0 when the list is full
// or the period is not valid (nothing is added then).
int AddMonth(MonthList& list, int termBaseDate, std::string_view name, std::string_view start,
             std::string_view end);
// Removes a month. When it was the current one, the first remaining month takes
// the mark, so the active period never belongs to a month that is gone.
void DeleteMonth(MonthList& list, int no);
// Writes the name; every definition that still had definition 1's period gets
// the new one, definitions with a period of their own keep it. False (nothing
// written) for an unknown month or a period that is not valid.
bool SetCommonPeriod(MonthList& list, int termBaseDate, int no, std::string_view name, std::string_view start,
                     std::string_view end);
// Writes the period of one definition (1..30). False for an unknown month or
// definition, or a period that is not valid.
bool SetDefinitionPeriod(MonthList& list, int termBaseDate, int no, int def, std::string_view start,
                         std::string_view end);
void SetMonthName(MonthList& list, int no, std::string_view name);

// The first month marked current, else the first month; 0 for an empty list.
int CurrentMonth(const MonthList& list);
// The first month (list order) whose first definition's period starts in the calendar
// month; 0 for none.
int PayMonthStartingIn(const MonthList& list, int year, unsigned month);

// Adds, in calendar order, every calendar month of the school year (September of eduYear
// to August of the next year) of which no pay month holds a single day: named by the
// Turkish month name in capitals, all 30 definitions on its first to its last day.
// Months already in the list are not touched; the first month of an empty list becomes
// the current one, as with AddMonth. Returns the numbers of the months added.
std::vector<int> AddSchoolYearMonths(MonthList& list, int eduYear, int termBaseDate);
// What was added, for the user: "2 puantaj ayı eklendi: TEMMUZ, AĞUSTOS." or kNoMonthMissingText.
std::string AddedMonthsText(const MonthList& list, const std::vector<int>& added);
extern const char* const kNoMonthMissingText;
// "EYLÜL" .. "AĞUSTOS" for 1..12 ("OCAK" is 1).
std::string MonthNameUpper(int month);

// Period and weeks of a month as the timesheet shows it.
struct MonthPeriod {
  int first = 0;         // earliest start date over the 30 definitions
  int last = 0;          // latest end date
  int weeks = 0;         // Monday-to-Sunday weeks touched by first..last
  int displayStart = 0;  // date of the Monday of first's week
  int displayEnd = 0;    // date of the Sunday weeks*7-1 days later
  int firstDay = 0;      // term day index of displayStart
  int lastDay = 0;       // term day index of displayEnd
  int firstWeek = 0;     // term week of displayStart
};
MonthPeriod PeriodOf(const Integer (&starts)[kPayDefs], const Integer (&ends)[kPayDefs], int termBaseDate);
inline MonthPeriod PeriodOf(const MonthType& m, int termBaseDate) { return PeriodOf(m.pl_d1, m.pl_d2, termBaseDate); }

// Enabling rules of the month forms.
bool CanSaveMonth(int termBaseDate, std::string_view name, std::string_view start, std::string_view end);
struct MonthButtons {
  bool save = false;    // "Kaydet", F4
  bool edit = false;    // "Düzelt" and "Düzenle"
  bool remove = false;  // "Sil", F7
};
MonthButtons MonthButtonState(const MonthList& list, int termBaseDate, std::string_view name,
                              std::string_view start, std::string_view end);

// Grid of "AYLAR": "No", "Ay", "Baş.Tar.", "Bit.Tar.".
constexpr int kMonthGridColumns = 4;
extern const int kMonthGridWidths[kMonthGridColumns];
void FillMonthView(TViewObj& v, const MonthList& list);
int RowOfMonth(const MonthList& list, int no);

// Grid of "AYLAR [DÜZELT]": the non-total definitions with this month's dates.
constexpr int kMonthDefGridColumns = 4;
extern const int kMonthDefGridWidths[kMonthDefGridColumns];
void FillMonthDefView(TViewObj& v, const OptionRecord& o, int monthNo);
CellContent MonthDefCell(const TViewObj& v, const TIOObj& io, int row, int col, bool selected, bool gridFocused);

// Example labels beside the fields of "AYLAR".
inline constexpr const char* kMonthNameExample = "( EYLÜL )";
inline constexpr const char* kMonthStartExample = "( 01.09.2013 )";
inline constexpr const char* kMonthEndExample = "( 30.09.2013 )";

}  // namespace dersova
