/*
 * Creates, sorts and searches the records of the term's lists: new records get the first free key
 * and the position after the last record, teacher records get fixed defaults, and teacher names
 * are compared as stored code-page bytes.
 */
#include "store/Lists.h"

#include <cstring>
#include <string>

namespace dersova {

namespace {
// Byte-wise comparison as unsigned characters; a prefix sorts first.
bool BytesGreater(std::string_view a, std::string_view b) {
  // Compares only the common length first; when those bytes are equal the longer text is greater,
  // so "AB" is greater than "A".
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  int c = std::memcmp(a.data(), b.data(), n);
  if (c != 0) return c > 0;
  return a.size() > b.size();
}
}  // namespace

void NewRecord(const ProgList& list, ProgType& r) {
  std::memset(&r, 0, sizeof r);
  r.No = list.FirstFreeNo();
  r.RecNo = list.Count() + 1;
}

void SetTeacherDefaults(TeacherType& r) {
  // Key and position are saved before the record is zeroed and put back afterwards, so a reset
  // keeps them.
  const Integer no = r.No, recNo = r.RecNo;
  std::memset(&r, 0, sizeof r);
  r.No = no;
  r.RecNo = recNo;
  r.personel = 1;
  r.ef = 1;
  r.upl = 4;
  r.rpl = 5;
  r.hpl = 8;
  r.spl = 6;
  std::memset(r.ot, 1, sizeof r.ot);
  std::memset(r.use, 1, sizeof r.use);
  for (auto& w : r.wk) {
    w.SalaryHours = 15;
    w.PlanningDivisor = 10;
  }
  for (auto& d : r.Dy)
    for (auto& h : d.Hours) h.AbsencePaid = 1;
}

void NewRecord(const TeacherList& list, TeacherType& r) {
  // The key and position set here survive SetTeacherDefaults, which keeps them.
  r.No = list.FirstFreeNo();
  r.RecNo = list.Count() + 1;
  SetTeacherDefaults(r);
}

void NewRecord(const MonthList& list, MonthType& r) {
  std::memset(&r, 0, sizeof r);
  r.No = list.FirstFreeNo();
  r.RecNo = list.Count() + 1;
}

void NewRecord(const HolidayList& list, HolType& r) {
  std::memset(&r, 0, sizeof r);
  r.no = list.FirstFreeNo();
  r.rec_no = list.Count() + 1;
}

void SortByRecNo(TeacherList& list) {
  list.SortStable([](const TeacherType& a, const TeacherType& b) { return a.RecNo > b.RecNo; });
}

void SortByName(TeacherList& list) {
  list.SortStable([](const TeacherType& a, const TeacherType& b) { return BytesGreater(a.Name.Raw(), b.Name.Raw()); });
}

int FindTeacherByName(const TeacherList& list, std::string_view name) {
  const std::string bytes = Utf8ToCp1254(name);
  // Returns the No of the first teacher whose name matches exactly, 0 when none does.
  for (const auto& t : list)
    if (t->Name.Raw() == bytes) return t->No;
  return 0;
}

int FindTeacherByPrefix(const TeacherList& list, std::string_view prefix) {
  const std::string bytes = Utf8ToCp1254(prefix);
  // An empty prefix matches the first teacher in the list.
  for (const auto& t : list)
    if (t->Name.Raw().substr(0, bytes.size()) == bytes && t->Name.Raw().size() >= bytes.size()) return t->No;
  return 0;
}

bool HolidayExists(const HolidayList& list, int no) { return list.Contains(no); }

}  // namespace dersova
