#pragma once
// What the program forms show, decided here so that the forms only wire widgets.
#include <string>
#include <vector>

#include "schedule/PrmObj.h"
#include "store/GridCell.h"
#include "store/Records.h"
#include "store/TableView.h"

namespace dersova {

constexpr Integer kColorMoneyGreen = 0xC0DCC0;
constexpr Integer kColorAquaCell = 0xFFFF00;

// A list cell in the look of the other list forms: row 0 the header.
CellContent ScheduleListCell(const std::vector<std::string>& headers, int row, int col, bool selected, bool focused,
                             std::string text);

// Program editor: teacher list ("No", "Öğretmenin Adı", "Toplam", "Kal."), 1-based row.
std::string EditorTeacherText(const TPrmObj& prm, int row, int col);
// Commons whose teacher list holds the teacher, in file order.
std::vector<int> CommonsOfTeacher(const TPrmObj& prm, int teacherNo);
// "Sınıf", "Dersin Adı", "HDS", "Kal." of common c.
std::string EditorCommonText(const TPrmObj& prm, int c, int col);
// Week grid: row 0 the header ("Günler/Saatler", 1..18), rows 1..7 the days; column 0 the day name.
GridCell EditorWeekCell(const TPrmObj& prm, const OptionRecord& o, int teacherNo, int commonNo, int row, int col);

// The lesson list: lessons offered (Listed, not excluded), in file order; their texts.
std::vector<int> ListedLessons(const TPrmObj& prm);
std::string LessonListText(const TPrmObj& prm, const OptionRecord& o, int row, int lessonNo, int col);
// The link dialog: pay definitions that are neither totals nor calculated.
std::vector<int> LinkableDefs(const OptionRecord& o);
std::string LinkName(const OptionRecord& o, int k);  // LongName of k, "" for 0

// "PROGRAM AL" copy list: "No", "Adı-1", "Kopyala".
std::string CopyListText(const OptionRecord& o, int row, int def, int col);

}  // namespace dersova
