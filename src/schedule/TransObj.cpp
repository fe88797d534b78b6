#include "schedule/TransObj.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "archive/BackObj.h"
#include "store/FileIo.h"
#include "store/Lists.h"
#include "store/MatchKey.h"

namespace dersova {

namespace {

constexpr int kStatusContracted = 4;  // "Sözleşmeli"
constexpr int kGuidanceLink = 2;

}  // namespace

std::vector<TeacherMatch> MatchCompanionTeachers(TeacherList& list, const std::vector<PrgTeacher>& companion, int t,
                                                 LoadReport& report) {
  // The first companion record of a key is the one loaded, as the companion program lists it.
  std::unordered_map<std::string, const PrgTeacher*> recordOf;
  recordOf.reserve(companion.size() * 2);
  for (const PrgTeacher& p : companion) recordOf.emplace(TeacherMatchKey(p.PrgName.Get()), &p);
  std::unordered_map<std::string, std::vector<TeacherType*>> teachersOf;
  std::vector<std::pair<TeacherType*, std::string>> selected;
  for (auto& r : list) {
    std::string key = TeacherMatchKey(r->Name.Get());
    teachersOf[key].push_back(r.get());
    if (t == 0 || r->No == t) selected.emplace_back(r.get(), std::move(key));
  }
  std::vector<TeacherMatch> out;
  for (const auto& [teacher, key] : selected) {
    const auto rec = recordOf.find(key);
    if (rec == recordOf.end()) {
      report.unmatched.push_back(teacher->No);
      continue;
    }
    const std::vector<TeacherType*>& group = teachersOf[key];
    const TeacherType* exact = nullptr;
    int exactCount = 0;
    for (const TeacherType* g : group)
      if (g->Name.Raw() == rec->second->PrgName.Raw()) exact = g, ++exactCount;
    if (group.size() == 1 || (exactCount == 1 && exact == teacher)) {
      out.push_back({teacher, rec->second});
      report.matched.push_back(teacher->No);
    } else if (exactCount == 1) {
      report.unmatched.push_back(teacher->No);  // the record is the exact-named teacher's
    } else {
      report.ambiguous.push_back(teacher->No);
    }
  }
  return out;
}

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

void TTransObj::ApplyWeek(TeacherType& t, const PrgTeacher& p) {
  const bool guidanceAsLesson = e_.io.Options.ContractGuidanceAsLesson != 0;
  auto& written = written_[t.No];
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
      written[i - 1][j - 1] = static_cast<Byte>(L);
    }
  }
}

LoadReport TTransObj::LoadTeacherWeek(int t) { return LoadWeekProgram(FirstDay, t); }

LoadReport TTransObj::LoadWeekProgram(int f, int t) {
  FirstDay = f;
  written_.clear();
  LoadReport report;
  // The companion file is read once for the whole list rather than once per teacher.
  const std::vector<PrgTeacher> list = ReadCompanionTeachers(Folder);
  for (const TeacherMatch& m : MatchCompanionTeachers(e_.io.Teachers, list, t, report)) ApplyWeek(*m.teacher, *m.record);
  return report;
}

void TTransObj::CopyPreviousWeek(int t) {
  TeacherType* teacher = e_.io.Teachers.Find(t);
  const int w = Week();
  if (!teacher || w <= 1 || w > kTermWeeks || FirstDay - 7 < 1 || FirstDay + 6 > kTermDays) return;
  const OptionRecord& o = e_.io.Options;
  if (o.SettingByte(6578) == 0) teacher->Week(w) = teacher->Week(w - 1);
  const auto loaded = written_.find(t);
  for (int k = 7; k <= kPayDefs; ++k) {
    const PayDefEntry& def = o.PayDef(k);
    if (!def.OnProgramLoad || def.IsCalculated) continue;
    for (int i = 1; i <= 7; ++i)
      for (int j = 1; j <= kDayHours; ++j) {
        // What the program just put there is this week's: the previous week does not replace it.
        if (loaded != written_.end() && j <= kPrgPeriods && loaded->second[i - 1][j - 1] == k) continue;
        teacher->Hour(FirstDay + i - 1, j).Counts[k - 1] = teacher->Hour(FirstDay + i - 8, j).Counts[k - 1];
      }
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
  const std::vector<PrgTeacher> list = ReadCompanionTeachers(programFolder);
  // A companion teacher is a teacher of the list when their matching keys are equal, as
  // loading matches them; each teacher of the list stands for one record at most, the
  // one of exactly its name first.
  std::unordered_map<std::string, std::vector<TeacherType*>> byKey;
  for (auto& t : io.Teachers) byKey[TeacherMatchKey(t->Name.Get())].push_back(t.get());
  std::unordered_set<const TeacherType*> claimed;
  std::vector<std::pair<TeacherType*, const PrgTeacher*>> known;
  std::vector<const PrgTeacher*> fresh;
  for (const PrgTeacher& p : list) {
    TeacherType* same = nullptr;
    if (const auto it = byKey.find(TeacherMatchKey(p.PrgName.Get())); it != byKey.end()) {
      for (bool exactOnly : {true, false}) {
        for (TeacherType* t : it->second)
          if (!claimed.count(t) && (!exactOnly || t->Name.Raw() == p.PrgName.Raw())) {
            same = t;
            break;
          }
        if (same) break;
      }
    }
    if (same) {
      claimed.insert(same);
      known.emplace_back(same, &p);
    } else {
      fresh.push_back(&p);
    }
  }
  // Checked before anyone is added, so that a full list is not left half-added.
  if (io.Teachers.Count() + static_cast<long long>(fresh.size()) > kMaxRecords)
    throw ListFullError(TeacherListFullText(io.Teachers.Count(), static_cast<int>(fresh.size())));
  // An empty identity number of the companion program never erases the one KBS needs.
  for (const auto& [t, p] : known)
    if (!p->PrgId.Raw().empty()) t->Id = p->PrgId;
  for (const PrgTeacher* p : fresh) {
    auto r = io.Teachers.TakeSpare();
    std::memset(r.get(), 0, sizeof(TeacherType));
    NewRecord(io.Teachers, *r);
    r->Name = p->PrgName;
    r->Branch = p->PrgBranch;
    r->Id = p->PrgId;
    io.Teachers.AddOwned(std::move(r));
  }
  io.Teachers.Renumber();  // positions 1..n, also after a damaged list
  io.SaveAll();
  return static_cast<int>(fresh.size());
}

}  // namespace dersova
