#pragma once
// A teacher's own KBS pay codes per pay definition (forms "ÖĞRETMENE ÖZEL KBS
// KODLARI" and "KBS Kod Açıklamaları").
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "store/TableView.h"
#include "store/TermStore.h"

namespace dersova {

// The teacher's own code for definition f when set, else the definition's code.
std::string EffectiveCode(const TeacherType& t, const OptionRecord& o, int f);
// The teacher's entry for f becomes the first three characters of text.
void SetTeacherCode(TeacherType& t, int f, std::string_view text);
void ClearTeacherCodes(TeacherType& t);
// "110" for every definition whose own code is "101", except definition 4 and
// the teacher's upl definition; other entries stay.
void SetMasterCodes(TeacherType& t, const OptionRecord& o);

// Definitions listed by the teacher's code form: 4..30 whose IsTotal is clear.
std::vector<int> PayCodeRows(const OptionRecord& o);
// Definitions that carry their own month period: 1..30 whose IsTotal is clear.
std::vector<int> NonTotalDefs(const OptionRecord& o);

// Grid of the code form: "No", "Adı-1", "KBS", "KBS Anlamı".
constexpr int kPayCodeGridColumns = 4;
extern const int kPayCodeGridWidths[kPayCodeGridColumns];
void FillPayCodeView(TViewObj& v, const OptionRecord& o, int teacherNo);
// Content of a cell of that grid; the KBS column shows the effective code.
CellContent PayCodeCell(const TViewObj& v, const TIOObj& io, int row, int col, bool selected, bool gridFocused);

// The seventeen lines of "KBS Kod Açıklamaları".
const std::array<std::string, 17>& KbsCodeLines();

}  // namespace dersova
