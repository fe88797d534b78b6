/*
 * Turns the schedule model into what the program editor's grids and lists show. Each function
 * takes a row and column, looks the record up in the TPrmObj tables or the OptionRecord pay
 * definitions, and returns a cell or a text. Anything out of range gives "" or a default cell. The
 * list functions (CommonsOfTeacher, ListedLessons, LinkableDefs) give record numbers in row order,
 * and the matching text function is called with one of those numbers per row. Nothing here changes
 * the model, so the calls may come in any order.
 */
#include "schedule/EditorCells.h"

#include "workspace/Workspace.h"

namespace dersova {

// Row 0, and any negative row, is the header. A column outside headers gets empty header text
// instead of an out-of-range read.
CellContent ScheduleListCell(const std::vector<std::string>& headers, int row, int col, bool selected, bool focused,
                             std::string text) {
  CellContent c;
  c.fore = kColorBlack;
  if (row <= 0) {
    c.header = true;
    c.back = kColorSkyBlue;
    c.align = CellAlign::Center;
    c.text = col >= 0 && col < static_cast<int>(headers.size()) ? headers[col] : "";
    return c;
  }
  c.back = kColorSilver;
  c.text = std::move(text);
  // Selection swaps the colours by focus: a focused grid shows white on blue, an unfocused one
  // blue on white.
  if (selected) {
    c.selected = true;
    c.back = focused ? kColorBlue : kColorWhite;
    c.fore = focused ? kColorWhite : kColorBlue;
  }
  return c;
}

// The row is 1-based, so row 1 reads Teachers.Items[0] and rows past Count() give "". Column 3
// shows the teacher's unplaced hours and is blank when none remain.
std::string EditorTeacherText(const TPrmObj& prm, int row, int col) {
  if (row < 1 || row > prm.Teachers.Count()) return "";
  const PrgTeacher& t = prm.Teachers.Items[row - 1];
  switch (col) {
    case 0: return std::to_string(row);
    case 1: return t.PrgName.Get();
    case 2: return prm.TeacherLoadText(t);
    case 3: {
      const int n = prm.UnplacedOf(t.PrgTeacherNo);
      return n == 0 ? "" : std::to_string(n);
    }
  }
  return "";
}

std::vector<int> CommonsOfTeacher(const TPrmObj& prm, int teacherNo) {
  std::vector<int> list;
  for (const PrgCommon& c : prm.Commons.Items)
    if (TPrmObj::HasTeacher(c, teacherNo)) list.push_back(c.CommonNo);
  return list;
}

std::string EditorCommonText(const TPrmObj& prm, int c, int col) {
  const PrgCommon* common = prm.Commons.Find(c);
  if (!common) return "";
  const PrgLesson* l = prm.Lessons.Find(common->CommonLesson);
  switch (col) {
    case 0: {
      const PrgClass* k = prm.Classes.Find(common->MainClass());
      return k ? k->ClassName.Get() : "";
    }
    case 1: return l ? l->LessonName.Get() : "";
    case 2: return l ? std::to_string(l->WeeklyHours) : "";
    // Remaining hours are subtracted in long long. For example, 4 required and 3 placed gives "1".
    case 3: return std::to_string(static_cast<long long>(common->RequiredHours) - common->PlacedHours);
  }
  return "";
}

// Row 0 and column 0 are headers; every other cell maps its row to a day and its column to a
// period. An occupied slot shows the class name and the lesson's short name in the lesson's
// pay-definition colours. A free slot whose pay link is valid and not calculated shows that
// definition's abbreviation and the slot value. A free slot where commonNo's main class is busy
// gets a hatch. An unknown teacher leaves only the background.
GridCell EditorWeekCell(const TPrmObj& prm, const OptionRecord& o, int teacherNo, int commonNo, int row, int col) {
  GridCell c;
  if (row == 0) {
    c.header = true;
    c.back = kColorSkyBlue;
    c.lines.push_back({col == 0 ? "Günler/Saatler" : std::to_string(col), 0});
    return c;
  }
  if (col == 0) {
    c.header = true;
    c.back = kColorSkyBlue;
    c.lines.push_back({DayName(row), 0});
    return c;
  }
  const int d = row, p = col;
  if (d < 1 || d > kPrgDays || p < 1 || p > kPrgPeriods) return c;
  c.back = kColorMoneyGreen;
  if (const PrgTeacher* t = prm.Teachers.Find(teacherNo)) {
    const int slot = t->Slots[d - 1][p - 1];
    const int link = t->SlotPayLink[d - 1][p - 1];
    if (slot > 0) {
      const PrgCommon* common = prm.Commons.Find(slot);
      const PrgLesson* l = prm.LessonOf(slot);
      const PrgClass* k = common ? prm.Classes.Find(common->MainClass()) : nullptr;
      Integer fore = 0;
      c.back = kColorWhite;
      // A pay link outside 1..kPayDefs keeps the white background and fore 0.
      if (l && l->PayLink >= 1 && l->PayLink <= kPayDefs) {
        c.back = o.PayDef(l->PayLink).BackColor;
        fore = ReadableTextColor(c.back, o.PayDef(l->PayLink).TextColor);
      }
      c.lines.push_back({k ? k->ClassName.Get() : "", fore});
      c.lines.push_back({l ? l->LessonShort.Get() : "", fore});
    } else if (link >= 1 && link <= kPayDefs && !o.PayDef(link).IsCalculated) {
      const PayDefEntry& def = o.PayDef(link);
      c.back = def.BackColor;
      c.lines.push_back({def.Abbrev.Get() + " " + std::to_string(t->SlotValue[d - 1][p - 1]),
                         ReadableTextColor(def.BackColor, def.TextColor)});
    } else if (prm.MainClassBusy(d, p, commonNo)) {
      // Black like "Girdiği Ders Saati", the definition most lessons are drawn in:
      // black lines over the free colour keep a busy hour apart from an own lesson.
      c.hatch = kColorBlack;
    }
  }
  // This runs last, so days 6 and on are aqua even over a lesson's pay-definition colour.
  if (d >= 6) c.back = kColorAquaCell;
  return c;
}

std::vector<int> ListedLessons(const TPrmObj& prm) {
  std::vector<int> list;
  for (const PrgLesson& l : prm.Lessons.Items)
    if (l.Listed != 0 && l.ExcludeRef == 0) list.push_back(l.LessonNo);
  return list;
}

std::string LinkName(const OptionRecord& o, int k) { return k >= 1 && k <= kPayDefs ? o.PayDef(k).LongName.Get() : ""; }

std::string LessonListText(const TPrmObj& prm, const OptionRecord& o, int row, int lessonNo, int col) {
  const PrgLesson* l = prm.Lessons.Find(lessonNo);
  if (!l) return "";
  switch (col) {
    case 0: return std::to_string(row);
    case 1: return l->LessonName.Get();
    case 2: return std::to_string(l->WeeklyHours);
    case 3: return LinkName(o, l->PayLink);
  }
  return "";
}

// Scans every definition from 1 to kPayDefs and keeps those that are neither totals nor
// calculated.
std::vector<int> LinkableDefs(const OptionRecord& o) {
  std::vector<int> list;
  for (int k = 1; k <= kPayDefs; ++k)
    if (!o.PayDef(k).IsTotal && !o.PayDef(k).IsCalculated) list.push_back(k);
  return list;
}

std::string CopyListText(const OptionRecord& o, int row, int def, int col) {
  switch (col) {
    case 0: return std::to_string(row);
    case 1: return LinkName(o, def);
    // Column 2 shows "X" when the definition has OnProgramLoad set. A number outside 1..kPayDefs
    // gives blank text there, as it does in LinkName.
    case 2: return def >= 1 && def <= kPayDefs && o.PayDef(def).OnProgramLoad ? "X" : "";
  }
  return "";
}

}  // namespace dersova
