#pragma once
// What the pay definition and teacher pay settings forms list: their table views,
// which column toggles which switch, and the fixed texts they show.
#include <optional>
#include <string>
#include <vector>

#include "engine/PaySettings.h"
#include "store/TableView.h"

namespace dersova {

// "PUANTAJ GÖRÜNÜMÜ": definitions 1..30 with names, codes and the three list switches.
TViewObj PayDefListView();
constexpr int kPayDefListColumns = 9;
// The switch a double-click on column col flips ("Satır", "Toplam", "Program"), if any.
std::optional<ListSwitch> SwitchOfColumn(int col);
// "Toplam Formülü" is offered only for a total.
inline bool TotalFormulaEnabled(const OptionRecord& o, int f) { return f >= 1 && f <= kPayDefs && o.PayDef(f).IsTotal; }

// "TOPLAM FORMULÜ": a list of definitions (number and long name).
TViewObj DefinitionsView(const std::vector<int>& defs);

// "ÜCRET ÖZELLİKLERİ": the kind combo's entries (index = DefKind) and the code memo.
const std::vector<std::string>& KindNames();
const std::vector<std::string>& DefinitionCodeMemo();
const std::vector<std::string>& SumDayNames();  // "Farketmez", "Pazartesi".."Cuma"

// "HESAP AYARLARI": the teachers with status and the current week's settings.
TViewObj TeacherSettingsView(const TeacherList& teachers);
constexpr int kTeacherSettingsColumns = 7;
// Text of a number field: 0 is shown empty.
std::string FieldText(int n);

// "HESAP ALANLARI": the calculated definitions with teacher t's receivers, and
// the definitions on offer as receivers.
TViewObj ReceiverView(const TeacherType& t);
TViewObj ReceiverOptionsView(const OptionRecord& o);

}  // namespace dersova
