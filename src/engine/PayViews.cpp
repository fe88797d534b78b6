/*
 * Builds the table views and fixed text lists behind the pay definition and teacher pay settings
 * forms. Each view is made by MakeView from a view kind and its column kinds, then filled by
 * SetRows with record numbers; the receiver view also tags each row with a value read from the
 * teacher. The text lists are function-local statics, built on first use and returned by
 * reference.
 */
#include "engine/PayViews.h"

#include "store/Text.h"

namespace dersova {

namespace {

// Column kinds are stored in the order given, starting at column 0; the headers come from the view
// kind alone.
TViewObj MakeView(int kind, std::initializer_list<int> colKinds) {
  TViewObj v;
  v.ViewKind = kind;
  v.Headers = HeaderSet(kind);
  int c = 0;
  for (int k : colKinds) v.ColKinds[c++] = k;
  return v;
}

// Rows are 1-based: rows[0] goes to Rows[1]. Copying stops at kMaxRecords.
void SetRows(TViewObj& v, const std::vector<int>& rows) {
  v.RowCount = static_cast<int>(rows.size());
  for (size_t i = 0; i < rows.size() && i < kMaxRecords; ++i) v.Rows[i + 1] = rows[i];
}

}  // namespace

TViewObj PayDefListView() {
  // Nine column kinds, matching kPayDefListColumns. Definitions are listed 1..kPayDefs in number
  // order.
  TViewObj v = MakeView(kViewPayDefs, {1, 2, 3, 4, 5, 15, 6, 7, 8});
  std::vector<int> rows;
  for (int f = 1; f <= kPayDefs; ++f) rows.push_back(f);
  SetRows(v, rows);
  return v;
}

std::optional<ListSwitch> SwitchOfColumn(int col) {
  // Any other column gives nullopt, so a double-click there flips no switch.
  switch (col) {
    case 6: return ListSwitch::Satir;
    case 7: return ListSwitch::Toplam;
    case 8: return ListSwitch::Program;
    default: return std::nullopt;
  }
}

TViewObj DefinitionsView(const std::vector<int>& defs) {
  TViewObj v = MakeView(kViewPayDefs, {kDefNumberKind, 2});
  SetRows(v, defs);
  return v;
}

const std::vector<std::string>& KindNames() {
  // The entries follow DefKind's order: index 0 is lesson, 1 is total and 2 is calculated.
  static const std::vector<std::string> k{"EK DERS ALANI", "TOPLAM ALANI", "HESAP ALANI"};
  return k;
}

const std::vector<std::string>& DefinitionCodeMemo() {
  static const std::vector<std::string> k{"101 Gündüz",
                                          "102 Gece",
                                          "103 %25 Fazla Gündüz",
                                          "104 %25 Fazla Gece",
                                          "106 Belletmenlik",
                                          "107 Sınav Görevi",
                                          "108 Egzersiz",
                                          "109 Hizmet İçi",
                                          "110 Ekders Yer. Geç. Gör. - Gündüz",
                                          "111 Ekders Yer. Geç. Gör. - Gece",
                                          "112 Ekders Yer. Geç. Gör. - % 25 Gündüz",
                                          "113 Ekders Yer. Geç. Gör. - % 25 Gece",
                                          "114 Atış Eğitimi",
                                          "115 Cezaevleri Eğitim Merkezi - 160*Saat"};
  return k;
}

const std::vector<std::string>& SumDayNames() {
  // Index 0 means no preferred day and 1..5 mean Monday..Friday, as in DefinitionInput::weekday.
  static const std::vector<std::string> k{"Farketmez", "Pazartesi", "Salı", "Çarşamba", "Perşembe", "Cuma"};
  return k;
}

TViewObj TeacherSettingsView(const TeacherList& teachers) {
  // Seven column kinds, matching kTeacherSettingsColumns. Rows are teacher numbers in the list's
  // order.
  TViewObj v = MakeView(kViewTeachers, {0, 1, 2, 4, 5, 6, 8});
  std::vector<int> rows;
  for (const auto& t : teachers) rows.push_back(t->No);
  SetRows(v, rows);
  return v;
}

std::string FieldText(int n) { return NumText(n); }

TViewObj ReceiverView(const TeacherType& t) {
  TViewObj v = MakeView(kViewPayDefs, {1, 2, 17});
  SetRows(v, {kCalculatedDefs[0], kCalculatedDefs[1], kCalculatedDefs[2], kCalculatedDefs[3]});
  // RowTags use the same 1-based index as Rows, so row i+1 carries the receiver of
  // kCalculatedDefs[i].
  for (int i = 0; i < 4; ++i) v.RowTags[i + 1] = Receiver(t, kCalculatedDefs[i]);
  return v;
}

TViewObj ReceiverOptionsView(const OptionRecord& o) {
  TViewObj v = MakeView(kViewPayDefs, {1, 2});
  SetRows(v, ReceiverOptions(o));
  return v;
}

}  // namespace dersova
