/*
 * Resolves per-teacher KBS pay codes against the per-definition codes in the option record, and
 * fills the grid of the code form. Definitions are numbered 1..kPayDefs but stored zero-based in
 * the teacher's kb array, so each function checks or loops over that 1-based range and subtracts
 * one. FillPayCodeView builds the row list from PayCodeRows and tags every row with the teacher
 * number. PayCodeCell later uses that tag to find the teacher and replaces the KBS column with the
 * result of EffectiveCode.
 */
#include "refdata/PayCodes.h"

#include "store/Codes.h"
#include "store/Cp1254.h"

namespace dersova {

const int kPayCodeGridWidths[kPayCodeGridColumns] = {25, 195, 30, 180};

std::string EffectiveCode(const TeacherType& t, const OptionRecord& o, int f) {
  // An out-of-range f returns an empty string before kb is indexed.
  if (f < 1 || f > kPayDefs) return {};
  const auto& own = t.kb[f - 1];
  // An empty own entry falls back to the definition's code, so clearing a teacher's entry makes
  // the shared code apply again.
  return own.Empty() ? o.PayDef(f).KbsCode.Get() : own.Get();
}

void SetTeacherCode(TeacherType& t, int f, std::string_view text) {
  if (f < 1 || f > kPayDefs) return;
  t.kb[f - 1].Set(text);  // the field holds three characters; the rest is cut
}

void ClearTeacherCodes(TeacherType& t) {
  for (auto& k : t.kb) k.Clear();
}

void SetMasterCodes(TeacherType& t, const OptionRecord& o) {
  for (int f = 1; f <= kPayDefs; ++f) {
    // Definition 4 and the teacher's upl definition keep their entries; e.g. with upl 7 and
    // definition 7 coded "101", entry 7 is left as it was.
    if (f == 4 || f == t.upl) continue;
    if (o.PayDef(f).KbsCode.Raw() == "101") t.kb[f - 1].Set("110");
  }
}

// Starts at 4, so definitions 1..3 never become rows here, unlike NonTotalDefs.
std::vector<int> PayCodeRows(const OptionRecord& o) {
  std::vector<int> rows;
  for (int f = 4; f <= kPayDefs; ++f)
    if (!o.PayDef(f).IsTotal) rows.push_back(f);
  return rows;
}

std::vector<int> NonTotalDefs(const OptionRecord& o) {
  std::vector<int> rows;
  for (int f = 1; f <= kPayDefs; ++f)
    if (!o.PayDef(f).IsTotal) rows.push_back(f);
  return rows;
}

void FillPayCodeView(TViewObj& v, const OptionRecord& o, int teacherNo) {
  // Resetting the whole view first drops rows left from an earlier fill when the new list is
  // shorter.
  v = TViewObj{};
  v.ViewKind = kViewPayDefs;
  v.Headers = HeaderSet(kViewPayDefs);
  const int kinds[kPayCodeGridColumns] = {1, 2, 5, 15};
  for (int c = 0; c < kPayCodeGridColumns; ++c) v.ColKinds[c] = kinds[c];
  const auto rows = PayCodeRows(o);
  v.RowCount = static_cast<int>(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    // Rows and RowTags are 1-based: index 0 keeps its reset value, and row i+1 holds the i-th
    // listed definition.
    v.Rows[i + 1] = rows[i];
    v.RowTags[i + 1] = teacherNo;
  }
}

CellContent PayCodeCell(const TViewObj& v, const TIOObj& io, int row, int col, bool selected, bool gridFocused) {
  CellContent c = ViewCell(v, io, row, col, selected, gridFocused);
  // The shared view kind 5 shows only the teacher's own entry; this form shows
  // the code that applies.
  if (row > 0 && v.RowCount > 0 && col == 2) {
    const TeacherType* t = io.Teachers.Find(v.RowTags[row]);
    const int f = v.Rows[row];
    // When no teacher has the row's tag, the definition's own code is shown, and an out-of-range f
    // shows nothing.
    c.text = t ? EffectiveCode(*t, io.Options, f) : (f >= 1 && f <= kPayDefs ? io.Options.PayDef(f).KbsCode.Get() : "");
  }
  return c;
}

const std::array<std::string, 17>& KbsCodeLines() {
  // The lambda runs once, on the first call; later calls return the same array.
  static const std::array<std::string, 17> lines = [] {
    const char* codes[17] = {"101", "102", "103", "104", "106", "107", "108", "109", "110",
                             "111", "112", "113", "114", "115", "116", "117", "119"};
    std::array<std::string, 17> out;
    for (int i = 0; i < 17; ++i) out[i] = std::string(codes[i]) + " " + KbsCodeName(codes[i]);
    return out;
  }();
  return lines;
}

}  // namespace dersova
