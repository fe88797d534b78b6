#pragma once
// The five lists of an open term and their record-level operations.
#include <string_view>

#include "store/RecordList.h"

namespace dersova {

using ProgList = RecordList<ProgType>;
using TeacherList = RecordList<TeacherType>;
using MonthList = RecordList<MonthType>;
using HolidayList = RecordList<HolType>;
using MacroList = RecordList<MacroRecord>;

// Fill a fresh record with its key, its position at the end of the list and the
// defaults of a new record. A full list gives No 0, which AddRecord refuses.
void NewRecord(const ProgList& list, ProgType& r);
void NewRecord(const TeacherList& list, TeacherType& r);
void NewRecord(const MonthList& list, MonthType& r);
void NewRecord(const HolidayList& list, HolType& r);

// Teacher defaults without key and position (also used when a record is reset).
void SetTeacherDefaults(TeacherType& r);

void SortByRecNo(TeacherList& list);
void SortByName(TeacherList& list);  // byte-wise on the stored code-page bytes
// Texts are UTF-8; they are compared as code-page bytes with the stored names.
int FindTeacherByName(const TeacherList& list, std::string_view name);
int FindTeacherByPrefix(const TeacherList& list, std::string_view prefix);
bool HolidayExists(const HolidayList& list, int no);

}  // namespace dersova
