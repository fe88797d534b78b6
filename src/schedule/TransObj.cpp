#include "schedule/TransObj.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>

#include "archive/BackObj.h"
#include "store/FileIo.h"
#include "store/Lists.h"
#include "store/MatchKey.h"

namespace dersova {

namespace {

constexpr int kStatusContracted = 4;  // "Sözleşmeli"
constexpr int kGuidanceLink = 2;

// Every companion teacher by matching key; the first record of a key wins.
std::unordered_map<std::string, const PrgTeacher*> ByKey(const std::vector<PrgTeacher>& list) {
  std::unordered_map<std::string, const PrgTeacher*> map;
  map.reserve(list.size() * 2);
  for (const PrgTeacher& p : list) map.emplace(TeacherMatchKey(p.PrgName.Get()), &p);
  return map;
}

}  // namespace

int MapSlotLink(const TeacherType& t, int L, bool contractGuidanceAsLesson) {
  // The load form's switch: a contracted teacher's guidance hours are paid as lessons.
  if (contractGuidanceAsLesson && t.personel == kStatusContracted && L == kGuidanceLink) L = 1;
  if (L == t.upl) L = 1;
  if (L == 4) L = 1;
  // Definitions the engine fills by calculation are never loaded.
  for (int calc : {static_cast<int>(t.rpl), 5, static_cast<int>(t.spl), 6, static_cast<int>(t.hpl), 8})
    if (L == calc) L = 0;
  return L;
}

std::vector<PrgTeacher> TTransObj::ReadCompanionTeachers(const fs::path& folder) {
  std::vector<PrgTeacher> list;
  PrgTeacher buffer;
  try {
    ReadRecords(CaselessPath(folder, "teacher.prg"), sizeof(PrgTeacher), [&]() -> void* { return &buffer; },
                [&] { list.push_back(buffer); });
  } catch (const IoError&) {
    list.clear();  // unreadable counts as missing: the week stays as it was
  }
  return list;
}

void TTransObj::ApplyWeek(TeacherType& t, const PrgTeacher& p) const {
  const bool guidanceAsLesson = e_.io.Options.ContractGuidanceAsLesson != 0;
  for (int i = 1; i <= kPrgDays; ++i) {
    const int day = FirstDay + i - 1;
    if (day < 1 || day > kTermDays) continue;
    for (int j = 1; j <= kPrgPeriods; ++j) {
      const int L0 = p.SlotPayLink[i - 1][j - 1];
      if (L0 <= 0) continue;
      const int L = MapSlotLink(t, L0, guidanceAsLesson);
      if (L < 1 || L > kPayDefs) continue;  // a link outside the definitions has nowhere to go
      const int V = p.SlotValue[i - 1][j - 1];
      t.Hour(day, j).Counts[L - 1] = static_cast<Byte>(std::clamp(V, 0, 255));
    }
  }
}

void TTransObj::LoadTeacherWeek(int t) {
  TeacherType* teacher = e_.io.Teachers.Find(t);
  if (!teacher) return;
  const std::vector<PrgTeacher> list = ReadCompanionTeachers(Folder);
  const std::string key = TeacherMatchKey(teacher->Name.Get());
  for (const PrgTeacher& p : list)
    if (TeacherMatchKey(p.PrgName.Get()) == key) {
      ApplyWeek(*teacher, p);
      return;
    }
}

void TTransObj::LoadWeekProgram(int f, int t) {
  FirstDay = f;
  // The companion file is read once for the whole list rather than once per teacher.
  const std::vector<PrgTeacher> list = ReadCompanionTeachers(Folder);
  if (list.empty()) return;
  const auto map = ByKey(list);
  auto load = [&](TeacherType& teacher) {
    auto it = map.find(TeacherMatchKey(teacher.Name.Get()));
    if (it != map.end()) ApplyWeek(teacher, *it->second);
  };
  if (t == 0) {
    for (auto& teacher : e_.io.Teachers) load(*teacher);
  } else if (TeacherType* teacher = e_.io.Teachers.Find(t)) {
    load(*teacher);
  }
}

void TTransObj::CopyPreviousWeek(int t) {
  TeacherType* teacher = e_.io.Teachers.Find(t);
  const int w = Week();
  if (!teacher || w <= 1 || w > kTermWeeks || FirstDay - 7 < 1 || FirstDay + 6 > kTermDays) return;
  const OptionRecord& o = e_.io.Options;
  if (o.SettingByte(6578) == 0) teacher->Week(w) = teacher->Week(w - 1);
  for (int k = 7; k <= kPayDefs; ++k) {
    const PayDefEntry& def = o.PayDef(k);
    if (!def.OnProgramLoad || def.IsCalculated) continue;
    for (int i = 1; i <= 7; ++i)
      for (int j = 1; j <= kDayHours; ++j)
        teacher->Hour(FirstDay + i - 1, j).Counts[k - 1] = teacher->Hour(FirstDay + i - 8, j).Counts[k - 1];
  }
}

void TTransObj::CopyClassTeacherWeek(int t) {
  TeacherType* teacher = e_.io.Teachers.Find(t);
  const int w = Week();
  if (!teacher || w <= 1 || w > kTermWeeks || FirstDay - 7 < 1 || FirstDay + 6 > kTermDays) return;
  if (e_.io.Options.SettingByte(6614) == 0) return;
  const WeekEntry& prev = teacher->Week(w - 1);
  if (prev.SalaryHours != 18 || prev.PlanningDivisor != 10 || prev.SocialClub != 0) return;
  if (e_.Puan.WeekValue(t, FirstDay - 7, 1) != 30) return;
  for (int i = 1; i <= 7; ++i)
    for (int j = 1; j <= kDayHours; ++j)
      teacher->Hour(FirstDay + i - 1, j).Counts[0] = teacher->Hour(FirstDay + i - 8, j).Counts[0];
}

int TTransObj::TransferTeachers(const fs::path& programFolder) {
  TIOObj& io = e_.io;
  int added = 0;
  for (const PrgTeacher& p : ReadCompanionTeachers(programFolder)) {
    const std::string name = p.PrgName.Get();
    if (const int no = FindTeacherByName(io.Teachers, name)) {
      io.Teachers.Find(no)->Id = p.PrgId;
      continue;
    }
    auto r = io.Teachers.TakeSpare();
    std::memset(r.get(), 0, sizeof(TeacherType));
    NewRecord(io.Teachers, *r);
    r->Name = p.PrgName;
    r->Branch = p.PrgBranch;
    r->Id = p.PrgId;
    io.Teachers.AddOwned(std::move(r));  // a full list stops here with its own message
    ++added;
  }
  io.SaveAll();
  return added;
}

}  // namespace dersova
