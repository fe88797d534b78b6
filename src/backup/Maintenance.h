#pragma once
// File maintenance: reloading the term, or emptying its teachers, months and holidays.
#include "store/TermStore.h"

namespace dersova {

// The choices of the maintenance form, in list order; None until the user picks one.
enum class MaintenanceChoice { None, Reload, ClearAll };

inline bool MaintenanceOkEnabled(MaintenanceChoice c) { return c != MaintenanceChoice::None; }

// Asked before "Bütün Dosyaları Sil": it deletes a whole year of every teacher's data.
inline constexpr const char* kClearTermQuestion =
    "Bütün öğretmenler, aylar ve tatiller silinecek!\n\nDevam etmek istiyormusunuz?";

// Empties the teacher, month and holiday lists in memory and saves all term files;
// options, views, the term list and the global file are written unchanged.
void ClearTermData(TIOObj& io);

}  // namespace dersova
