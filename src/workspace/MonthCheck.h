#pragma once
// The check of a pay month before it is printed and signed: an identity number KBS
// refuses, a person entered twice, hours that never reach KBS, numbers older than the
// last change, paid hours above the week's cap, a week whose lessons were never loaded,
// a paid teacher the printed timesheet leaves out. It reads only: the weekly
// calculation it compares with runs on copies, never on the store's records.
#include <array>
#include <string>
#include <vector>

#include "workspace/PuanView.h"

namespace dersova {

enum class CheckKind : int { Tckn, SamePerson, KbsCode, Stale, OverCap, NoLessonsWeek, LeftOut };
constexpr int kCheckKinds = 7;

const char* CheckKindKey(CheckKind k);    // the command line's name: "tckn", "same-person", ...
const char* CheckKindTitle(CheckKind k);  // the window's: "T.C. Kimlik No", "Aynı Kişi", ...

struct CheckFinding {
  CheckKind kind = CheckKind::Tckn;
  int teacher = 0;   // No
  int other = 0;     // same-person: the other teacher's No
  int week = 0;      // Monday of the week (term day); 0 where no week applies
  int day = 0;       // term day; 0 where no single day applies
  std::string text;  // what is wrong and what to do
};

struct MonthCheck {
  bool valid = false;       // false: the current month has no period inside the term
  int month = 0;            // No of the current pay month
  int first = 0, last = 0;  // its dates: the smallest period start, the largest end
  std::vector<CheckFinding> findings;  // by teacher in list order, then kind, then week
  std::array<int, kCheckKinds> counts{};
  int Count() const { return static_cast<int>(findings.size()); }
};

// The check of the current pay month (the options' periods). `filter` is the timesheet
// view's: a teacher with paid hours whom it leaves out is a finding; nullptr for a
// workbook that lists every teacher. The store is left exactly as it was.
MonthCheck CheckMonth(TIOObj& io, const ViewFilter* filter);

// The question before a workbook is written: "Bu ayda 3 uyarı var: ... Yine de yazılsın mı?"
std::string CheckQuestion(const MonthCheck& c);

// The window's list: findings grouped by teacher, in the teachers' list order.
struct CheckGroup {
  int teacher = 0;
  std::string title;          // "12  AHMET YILMAZ (2 uyarı)"
  std::vector<int> findings;  // indexes into MonthCheck::findings
};
std::vector<CheckGroup> CheckGroups(const TIOObj& io, const MonthCheck& c);
// Where a finding points: "08.10.2024" (a day), "07.10.2024 haftası" (a week) or "".
std::string CheckWhenText(const TIOObj& io, const CheckFinding& f);

}  // namespace dersova
