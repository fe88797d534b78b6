#pragma once
// A realistic companion timetable set: Turkish teachers, classes with their rooms,
// the usual lessons with pay links, commons (one class, or two classes with two
// teachers for physical education) placed in blocks of two by the editor's own
// placement, a few hours left open. Unnamed bytes carry a pattern so that tests can
// see them travel unchanged. Used by tools/gen_companion, the tests and the benchmark.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "schedule/PrmObj.h"
#include "store/FileIo.h"

namespace dersova::gen {

namespace fs = std::filesystem;

struct CompanionPlan {
  int program = 1;
  std::string programName = "2024-2025 ÖĞRETİM YILI PROGRAMI";
  int teachers = 40;
  int classes = 20;
  unsigned seed = 1;
  // Teacher names; missing ones are made up. Names are written as the companion
  // program's users type them: every third without Turkish marks, every fifth with
  // points for spaces, so that matching has work to do.
  std::vector<std::string> names;
};

struct LessonDef {
  const char* name;
  const char* shortName;
  int hours;
  int link;
  bool listed;
};
inline const LessonDef kLessons[] = {
    {"TÜRKÇE", "TÜRKÇE", 6, 1, true},           {"MATEMATİK", "MAT", 5, 1, true},
    {"FEN BİLİMLERİ", "FEN", 4, 1, true},       {"SOSYAL BİLGİLER", "SOSYAL", 3, 1, true},
    {"İNGİLİZCE", "İNG", 3, 1, true},           {"DİN KÜLTÜRÜ VE AHLAK BİLGİSİ", "DİN", 2, 1, true},
    {"BEDEN EĞİTİMİ VE SPOR", "BEDEN", 2, 1, true}, {"GÖRSEL SANATLAR", "GÖRSEL", 1, 1, true},
    {"MÜZİK", "MÜZİK", 1, 1, true},             {"BİLİŞİM TEKNOLOJİLERİ", "BİLİŞİM", 2, 1, true},
    {"REHBERLİK VE YÖNLENDİRME", "REHBER", 1, 2, true}, {"SEÇMELİ OKUMA", "OKUMA", 2, 0, true},
    {"ÖĞLE ARASI", "ÖĞLE", 0, 0, false}};
constexpr int kLessonCount = static_cast<int>(sizeof(kLessons) / sizeof(kLessons[0]));
constexpr int kPeLesson = 6;  // physical education: two classes, two teachers, the gym

inline const char* kFirst[] = {"AYŞE", "MEHMET", "FATMA", "MUSTAFA", "EMİNE", "AHMET", "HATİCE", "ALİ",
                               "ZEYNEP", "HÜSEYİN", "ELİF", "HASAN", "ŞERİFE", "İBRAHİM", "GÜLSÜM", "İSMAİL",
                               "ÇİĞDEM", "ÖMER", "ÜMMÜHAN", "YUSUF", "DERYA", "MURAT", "SEDA", "OĞUZ"};
inline const char* kLast[] = {"YILMAZ", "KAYA", "DEMİR", "ŞAHİN", "ÇELİK", "YILDIZ", "YILDIRIM", "ÖZTÜRK",
                              "AYDIN", "ÖZDEMİR", "ARSLAN", "DOĞAN", "KILIÇ", "ASLAN", "ÇETİN", "KARA",
                              "KOÇ", "KURT", "ÖZKAN", "ŞİMŞEK", "GÜNEŞ", "ERDOĞAN", "AKSOY", "ÜNAL"};

// Drops the Turkish marks of the capitals, as a keyboard without them writes.
inline std::string WithoutMarks(std::string s) {
  const std::pair<const char*, const char*> map[] = {{"Ş", "S"}, {"Ç", "C"}, {"İ", "I"},
                                                     {"Ü", "U"}, {"Ğ", "G"}, {"Ö", "O"}};
  for (const auto& [from, to] : map)
    for (size_t at; (at = s.find(from)) != std::string::npos;) s.replace(at, std::strlen(from), to);
  return s;
}

inline std::string CompanionSpelling(const std::string& name, int i) {
  std::string s = name;
  if (i % 3 == 2) s = WithoutMarks(s);
  if (i % 5 == 4) std::replace(s.begin(), s.end(), ' ', '.');
  return s;
}

template <typename T>
void Pattern(T& r, unsigned salt) {
  // Unnamed bytes: filled before the named fields are set, so only they keep the pattern.
  auto* b = reinterpret_cast<unsigned char*>(&r);
  for (size_t i = 0; i < sizeof(T); ++i) b[i] = static_cast<unsigned char>((i * 7 + salt) & 0x3F);
}

// Writes program plan.program into prog.prg of companionRoot (replacing an entry of
// that number) and its folder's eight files. Returns the folder.
inline fs::path GenerateCompanion(const fs::path& companionRoot, const CompanionPlan& plan) {
  std::mt19937 rng(plan.seed);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  TPrmObj prm;
  prm.CompanionRoot = companionRoot;
  std::error_code ec;
  fs::create_directories(companionRoot, ec);
  prm.ReadPrograms();
  std::erase_if(prm.Programs.Items, [&](const PrgProgram& p) { return p.ProgramNo == plan.program; });
  PrgProgram pr;
  Pattern(pr, 1);
  pr.ProgramNo = plan.program;
  pr.ProgramName.Set(plan.programName);
  prm.Programs.Items.push_back(pr);
  prm.Programs.RebuildIndex();
  prm.WritePrograms();
  prm.Folder = prm.ProgramFolder(plan.program);
  fs::create_directories(prm.Folder, ec);

  const int classes = std::clamp(plan.classes, 2, 150);
  for (int l = 0; l < kLessonCount; ++l) {
    PrgLesson r;
    Pattern(r, 2);
    r.LessonNo = l + 1;
    r.LessonName.Set(kLessons[l].name);
    r.LessonShort.Set(kLessons[l].shortName);
    r.WeeklyHours = kLessons[l].hours;
    r.PayLink = kLessons[l].link;
    r.Listed = kLessons[l].listed;
    r.ExcludeRef = 0;
    prm.Lessons.Items.push_back(r);
  }
  const char* sections = "ABCDEFGHIJ";
  for (int c = 0; c < classes; ++c) {
    PrgClass r;
    Pattern(r, 3);
    r.ClassNo = c + 1;
    r.ClassName.Set(std::to_string(5 + c / 10 % 4) + "-" + sections[c % 10] + (c >= 40 ? std::to_string(c / 40) : ""));
    r.ClassPlaced = 0;
    std::memset(r.ClassSlots, 0, sizeof r.ClassSlots);
    prm.Classes.Items.push_back(r);
  }
  const int gym = classes + 1, lab = classes + 2;
  for (int k = 1; k <= classes + 2; ++k) {
    PrgRoom r;
    Pattern(r, 4);
    r.RoomNo = k;
    r.RoomPlaced = 0;
    std::memset(r.RoomSlots, 0, sizeof r.RoomSlots);
    prm.Rooms.Items.push_back(r);
  }

  // Teachers per lesson in proportion to the lesson's hours.
  std::vector<int> need(kLessonCount, 0);
  long long total = 0;
  for (int l = 0; l < kLessonCount; ++l) total += static_cast<long long>(kLessons[l].hours) * classes;
  std::vector<int> branchOf;
  for (int l = 0; l < kLessonCount && static_cast<int>(branchOf.size()) < plan.teachers; ++l) {
    if (kLessons[l].hours == 0) continue;
    const int n = std::max(1, static_cast<int>(kLessons[l].hours * classes * plan.teachers / std::max(1LL, total)));
    for (int i = 0; i < n && static_cast<int>(branchOf.size()) < plan.teachers; ++i) branchOf.push_back(l);
  }
  while (static_cast<int>(branchOf.size()) < plan.teachers) branchOf.push_back(pick(4));
  std::vector<std::vector<int>> teachersOf(kLessonCount);
  for (int i = 0; i < plan.teachers; ++i) {
    PrgTeacher r;
    Pattern(r, 5);
    r.PrgTeacherNo = i + 1;
    const std::string name = i < static_cast<int>(plan.names.size())
                                 ? plan.names[i]
                                 : std::string(kFirst[i % 24]) + " " + kLast[(i / 24 + i * 7) % 24];
    r.PrgName.Set(CompanionSpelling(name, i));
    std::string id = std::to_string(1 + pick(9));
    while (id.size() < 11) id += static_cast<char>('0' + pick(10));
    r.PrgId.Set(id);
    r.PrgBranch.Set(kLessons[branchOf[i]].name);
    r.TotalPlaced = 0;
    std::memset(r.DayPlaced, 0, sizeof r.DayPlaced);
    std::memset(r.Slots, 0, sizeof r.Slots);
    std::memset(r.SlotPayLink, 0, sizeof r.SlotPayLink);
    std::memset(r.SlotValue, 0, sizeof r.SlotValue);
    prm.Teachers.Items.push_back(r);
    teachersOf[branchOf[i]].push_back(i + 1);
  }
  // The guidance lesson belongs to the class teacher; the lesson with no branch teacher goes to anyone.
  std::vector<int> load(plan.teachers + 1, 0);
  auto leastLoaded = [&](int l) {
    const std::vector<int>& list = teachersOf[l].empty() ? teachersOf[0] : teachersOf[l];
    int best = list.empty() ? 1 : list[0];
    for (int t : list)
      if (load[t] < load[best]) best = t;
    return best;
  };

  auto addCommon = [&](int lesson, std::vector<int> cls, std::vector<int> tchs, std::vector<int> rooms) {
    if (prm.Commons.Count() >= kMaxRecords) return;
    PrgCommon r;
    Pattern(r, 6);
    r.CommonNo = prm.Commons.Count() + 1;
    r.CommonLesson = lesson;
    r.RequiredHours = kLessons[lesson - 1].hours;
    r.PlacedHours = 0;
    r.ClassCount = static_cast<Byte>(cls.size());
    r.TeacherCount = static_cast<Byte>(tchs.size());
    r.RoomCount = static_cast<Byte>(rooms.size());
    std::memset(r.Classes, 0, sizeof r.Classes);
    std::memset(r.Teachers, 0, sizeof r.Teachers);
    std::memset(r.Rooms, 0, sizeof r.Rooms);
    std::copy(cls.begin(), cls.end(), r.Classes);
    std::copy(tchs.begin(), tchs.end(), r.Teachers);
    std::copy(rooms.begin(), rooms.end(), r.Rooms);
    for (int d = 0; d < kPrgDays; ++d) {
      r.FirstPeriod[d] = 1;
      r.LastPeriod[d] = d < 5 ? 8 : 0;  // weekdays only
      r.CommonDayPlaced[d] = 0;
    }
    std::memset(r.BlockDay, 0, sizeof r.BlockDay);
    std::memset(r.BlockStart, 0, sizeof r.BlockStart);
    std::memset(r.BlockLength, 0, sizeof r.BlockLength);
    for (int t : tchs) load[t] += r.RequiredHours;
    prm.Commons.Items.push_back(r);
  };
  for (int c = 1; c <= classes; ++c)
    for (int l = 1; l <= kLessonCount; ++l) {
      if (kLessons[l - 1].hours == 0) continue;
      if (l - 1 == kPeLesson) {
        if (c % 2 == 1 && c + 1 <= classes) {
          const int a = leastLoaded(kPeLesson);
          load[a] += 1;  // the second teacher is another one when the branch has two
          const int b = leastLoaded(kPeLesson);
          addCommon(l, {c, c + 1}, a == b ? std::vector<int>{a} : std::vector<int>{a, b}, {gym});
          load[a] -= 1;
        } else if (c % 2 == 1) {
          addCommon(l, {c}, {leastLoaded(kPeLesson)}, {gym});
        }
        continue;
      }
      addCommon(l, {c}, {leastLoaded(l - 1)}, {l == 3 ? lab : c});
    }
  // An empty lesson of the list: offered but never placed.
  prm.Lessons.RebuildIndex();
  prm.Classes.RebuildIndex();
  prm.Rooms.RebuildIndex();
  prm.Teachers.RebuildIndex();
  prm.Commons.RebuildIndex();

  // Placement in blocks of two where they fit; every 17th common keeps an hour open.
  for (const PrgCommon& c0 : std::vector<PrgCommon>(prm.Commons.Items)) {
    const int c = c0.CommonNo;
    const int want = c0.RequiredHours - (c % 17 == 0 ? 1 : 0);
    int placed = 0;
    const int startDay = pick(5);
    for (int pass = 0; pass < 2 && placed < want; ++pass)
      for (int k = 0; k < 5 && placed < want; ++k) {
        const int d = (startDay + k) % 5 + 1;
        for (int p = 1; p <= 8 && placed < want; ++p) {
          if (pass == 0 && want - placed >= 2) {
            if (p < 8 && prm.CanPlace(d, p, c) && prm.CanPlace(d, p + 1, c)) {
              prm.Place(d, p, c);
              prm.Place(d, p + 1, c);
              placed += 2;
              break;  // one block a day
            }
          } else if (pass == 1 || want - placed == 1) {
            if (prm.CanPlace(d, p, c)) {
              prm.Place(d, p, c);
              ++placed;
              break;
            }
          }
        }
      }
  }
  // The companion program itself leaves the derived links empty; preparing a program fills them.
  for (PrgTeacher& t : prm.Teachers.Items) {
    std::memset(t.SlotPayLink, 0, sizeof t.SlotPayLink);
    std::memset(t.SlotValue, 0, sizeof t.SlotValue);
  }
  prm.WriteFiles();
  // The companion program spells this one with a capital; it is the same file.
  fs::rename(prm.Folder / "lesson.prg", prm.Folder / "Lesson.prg", ec);
  std::string option(1024, '\0'), duty(3 * 512, '\0');
  for (size_t i = 0; i < option.size(); ++i) option[i] = static_cast<char>(i * 13 + 1);
  for (size_t i = 0; i < duty.size(); ++i) duty[i] = static_cast<char>(i * 31 + 3);
  WriteFileAtomic(prm.Folder / "option.prg", option);
  WriteFileAtomic(prm.Folder / "duty.prg", duty);
  WriteFileAtomic(prm.Folder / "sizes.prg", std::string(80, '\0'));
  return prm.Folder;
}

}  // namespace dersova::gen
