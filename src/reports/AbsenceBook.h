#pragma once
// The attendance book "DEVAMSIZLIK ÇİZELGESİ": the monthly book (one calendar
// month, a block of rows per teacher) and the yearly book (one teacher, a block
// per month of the school year). Both share one sheet layout: four fixed
// columns, a "Devamlı"/"Devamsız" pair per day, twelve summary columns.
#include <optional>
#include <string>
#include <vector>

#include "engine/DefLists.h"
#include "reports/ExportFrame.h"
#include "store/TableView.h"

namespace dersova {

// The four layout settings of the option record (bytes 6620..6623).
struct AbsenceLayout {
  int font = 6;      // "Yazı Fontu": font size of the whole book
  int name = 60;     // "Adı": A = value / 40, B = value / 10, C and D = value / 20
  int day = 9;       // "Devam": every day column = value / 10
  int summary = 20;  // "Toplam": every summary column = value / 10
};
constexpr int kLayoutName = 6620, kLayoutDay = 6621, kLayoutSummary = 6622, kLayoutFont = 6623;

// The settings as stored (0 where nothing was stored).
AbsenceLayout StoredAbsenceLayout(const OptionRecord& o);
void StoreAbsenceLayout(OptionRecord& o, const AbsenceLayout& l);
// A new term has a font size of 0: the defaults are written in. True when they were.
bool EnsureAbsenceLayout(OptionRecord& o);
// What a book is written with: a font size of 0 brings back all four defaults (as the
// monthly dialog's next opening would), a width of 0 its own default, so that no
// book is written with invisible text or hidden columns.
AbsenceLayout EffectiveAbsenceLayout(const OptionRecord& o);

// Teachers of the monthly book in list order, by the status boxes "Kadrolu"
// (status 1), "Sözleşmeli" (status 2) and "Görevli" (status 3); any other status is always listed.
std::vector<int> AbsenceBookTeachers(const TIOObj& io, bool kadrolu, bool sozlesmeli, bool gorevli);
// First and last term day of the calendar month of date.
void MonthDays(const TIOObj& io, int date, int& F, int& L);
// The definitions that get rows of their own in t's block: not totals, marked
// for the book, with hours in F..L. The block has 1 + size rows.
DefList AbsenceBookRows(Engine& e, int t, int F, int L);
// The dialog's grid: definitions that are not totals with hours of the teachers in F..L.
DefList AbsenceBookChoices(Engine& e, const std::vector<int>& teachers, int F, int L);

// Last column of the layout for a month of n days: 2n + 16.
inline int AbsenceLastColumn(int n) { return 2 * n + 16; }
constexpr int kAbsenceRowsPerPage = 28;

// What "DEVAMSIZLIK DEFTERİ" shows and writes, prepared on every opening and on
// every click of a status box.
struct AbsenceMonthChoice {
  bool kadrolu = true, sozlesmeli = false, gorevli = false;
  int date = 0;  // any date of the book's month
  int F = 0, L = 0;
  std::vector<int> teachers;
  DefList choices;   // the definitions grid
  TViewObj view;     // the grid's rows: number, long name, "in the book" mark
  std::string month;  // "Ocak".."Aralık", shown above the grid

  void Prepare(Engine& e, int bookDate);
  // A double click on grid row (1-based): the definition's mark flips. False outside the rows.
  bool Flip(Engine& e, int row);
};
constexpr int kAbsenceChoiceColumns = 3;
extern const int kAbsenceChoiceWidths[kAbsenceChoiceColumns];

// The four setting fields ("Yazı Fontu", "Adı", "Devam", "Toplam"): an empty field
// is 0; anything but a number 0..255 is refused (nothing stored, nothing written).
std::optional<AbsenceLayout> ParseAbsenceLayout(const std::string& font, const std::string& name,
                                                const std::string& day, const std::string& summary);
inline constexpr const char* kAbsenceLayoutRefused =
    "\"Yazı Fontu\", \"Adı\", \"Devam\" ve \"Toplam\" alanlarına 0 ile 255 arasında bir sayı yazınız.";

void BuildAbsenceMonth(WorkbookWriter& w, Engine& e, const std::vector<int>& teachers, int date,
                       ExportProgress& progress);
void BuildAbsenceYear(WorkbookWriter& w, Engine& e, int teacher, ExportProgress& progress);
ExportJob AbsenceMonthJob(Engine& e, const std::vector<int>& teachers, int date);
ExportJob AbsenceYearJob(Engine& e, int teacher);

}  // namespace dersova
