// gen_term: writes a realistic term under a drive root for tests and benchmarks:
// N teachers with a weekly timetable of lessons, a guidance lesson and duties over
// the school year, the pay months September..June and the official holidays.
//
//   gen_term --drive DIR [--teachers N] [--year YYYY] [--seed S]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "refdata/Tckn.h"
#include "store/Calendar.h"
#include "store/TermStore.h"

using namespace dersova;

namespace {

const char* kFirst[] = {"AYŞE", "MEHMET", "FATMA", "MUSTAFA", "EMİNE", "AHMET", "HATİCE", "ALİ", "ZEYNEP",
                        "HÜSEYİN", "ELİF", "HASAN", "ŞERİFE", "İBRAHİM", "GÜLSÜM", "İSMAİL", "ÇİĞDEM", "ÖMER",
                        "ÜMMÜHAN", "YUSUF", "DERYA", "MURAT", "SEDA", "OĞUZ"};
const char* kLast[] = {"YILMAZ", "KAYA", "DEMİR", "ŞAHİN", "ÇELİK", "YILDIZ", "YILDIRIM", "ÖZTÜRK", "AYDIN",
                       "ÖZDEMİR", "ARSLAN", "DOĞAN", "KILIÇ", "ASLAN", "ÇETİN", "KARA", "KOÇ", "KURT",
                       "ÖZKAN", "ŞİMŞEK", "GÜNEŞ", "ERDOĞAN", "AKSOY", "ÜNAL"};
const char* kBranch[] = {"TÜRKÇE", "MATEMATİK", "FEN BİLİMLERİ", "SOSYAL BİLGİLER", "İNGİLİZCE",
                         "DİN KÜLTÜRÜ VE AHLAK BİLGİSİ", "BEDEN EĞİTİMİ", "GÖRSEL SANATLAR", "MÜZİK",
                         "BİLİŞİM TEKNOLOJİLERİ", "TEKNOLOJİ VE TASARIM", "REHBERLİK"};
const char* kMonths[] = {"EYLÜL", "EKİM", "KASIM", "ARALIK", "OCAK", "ŞUBAT", "MART", "NİSAN", "MAYIS", "HAZİRAN"};

struct HolidayDef {
  const char* name;
  int month, day;
  bool half;
};
const HolidayDef kHolidays[] = {{"CUMHURİYET BAYRAMI", 10, 28, true}, {"CUMHURİYET BAYRAMI", 10, 29, false},
                                {"YILBAŞI", 1, 1, false},             {"ULUSAL EGEMENLİK VE ÇOCUK BAYRAMI", 4, 23, false},
                                {"EMEK VE DAYANIŞMA GÜNÜ", 5, 1, false}, {"GENÇLİK VE SPOR BAYRAMI", 5, 19, false}};

[[noreturn]] void Usage() {
  std::fprintf(stderr, "usage: gen_term --drive DIR [--teachers N] [--year YYYY] [--seed S]\n");
  std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
  std::string drive;
  int teachers = 60, year = 2024;
  unsigned seed = 1;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (i + 1 >= argc) Usage();
    if (a == "--drive") drive = argv[++i];
    else if (a == "--teachers") teachers = std::atoi(argv[++i]);
    else if (a == "--year") year = std::atoi(argv[++i]);
    else if (a == "--seed") seed = static_cast<unsigned>(std::atoi(argv[++i]));
    else Usage();
  }
  if (drive.empty() || teachers < 0 || teachers > kMaxRecords) Usage();

  std::mt19937 rng(seed);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };

  std::error_code ec;
  fs::create_directories(drive, ec);  // a tool may make its own drive root
  TIOObj io{fs::path(drive)};
  io.OpenTerm(MakeDate(year, 10, 1));
  if (io.EduYear() != year) {
    std::fprintf(stderr, "gen_term: the drive root already holds another open term (%d)\n", io.EduYear());
    return 1;
  }
  io.Progs.Find(io.CurrentProgNo)->Kurum_Kodu.Set("123456");
  const int base = io.TermBaseDate;

  // Pay months: each definition's period is the calendar month.
  io.Months.Clear();
  for (int i = 0; i < 10; ++i) {
    MonthType m;
    NewRecord(io.Months, m);
    m.Name.Set(kMonths[i]);
    const int calMonth = i < 4 ? 9 + i : i - 3;
    const int first = MakeDate(MonthYear(year, calMonth), static_cast<unsigned>(calMonth), 1);
    const int last = first + DaysInMonthOf(first) - 1;
    for (int f = 0; f < kPayDefs; ++f) {
      m.pl_d1[f] = first;
      m.pl_d2[f] = last;
    }
    m.Current = i == 1;  // October
    io.Months.AddRecord(m);
  }

  io.Holidays.Clear();
  for (const auto& h : kHolidays) {
    HolType r;
    NewRecord(io.Holidays, r);
    r.ix = DateToTermDay(base, MakeDate(MonthYear(year, h.month), static_cast<unsigned>(h.month),
                                        static_cast<unsigned>(h.day)));
    r.name.Set(h.name);
    r.mi = h.half;
    for (int hr = 0; hr < kDayHours; ++hr) r.hr[hr] = !h.half || hr >= 4;
    io.Holidays.AddRecord(r);
  }

  // School weeks: from the first Monday of September to the end of June.
  const int firstWeek = WeekOfDay(DateToTermDay(base, MakeDate(year, 9, 8)));
  const int lastWeek = WeekOfDay(DateToTermDay(base, MakeDate(year + 1, 6, 19)));

  io.Teachers.Clear();
  for (int n = 0; n < teachers; ++n) {
    auto t = std::make_unique<TeacherType>();
    NewRecord(io.Teachers, *t);
    t->Name.Set(std::string(kFirst[pick(24)]) + " " + kLast[pick(24)]);
    t->Branch.Set(kBranch[pick(12)]);
    std::string id = std::to_string(1 + pick(9));
    while (id.size() < 11) id += static_cast<char>('0' + pick(10));
    // Valid T.C. identity numbers, so that only planted faults show in the month's check
    // (the last two digits are still drawn: the rest of the school stays as it was).
    t->Id.Set(CompleteTckn(id));
    const int statusRoll = pick(10);
    t->personel = statusRoll < 7 ? 1 : statusRoll < 8 ? 2 : statusRoll < 9 ? 4 : 3;

    // One weekly timetable: lessons on weekday x hour slots, one guidance lesson, one duty day.
    bool slot[5][8] = {};
    const int lessons = 18 + pick(13);
    for (int placed = 0; placed < lessons;) {
      int wd = pick(5), h = pick(8);
      if (!slot[wd][h]) {
        slot[wd][h] = true;
        ++placed;
      }
    }
    const int guidanceDay = pick(5), dutyDay = pick(5);
    const bool club = pick(3) == 0;
    for (int w = firstWeek; w <= lastWeek; ++w) {
      t->Week(w).SocialClub = club;
      for (int wd = 0; wd < 5; ++wd) {
        const int d = (w - 1) * 7 + wd + 1;
        for (int h = 0; h < 8; ++h)
          if (slot[wd][h]) {
            HourEntry& e = t->Hour(d, h + 1);
            e.Counts[0] = 1;  // lesson, salary-paid until the calculation shares it out
            e.Counts[2] = 1;
          }
        if (wd == guidanceDay)
          for (int h = 8; h >= 1; --h)
            if (!slot[wd][h - 1]) {
              t->Hour(d, h).Counts[1] = 1;
              break;
            }
        if (wd == dutyDay) t->Hour(d, 9).Counts[22] = 1;  // duty after the lessons
      }
    }
    for (const auto& hol : io.Holidays) {
      DayEntry& day = t->Day(hol->ix);
      day.DayHoliday = static_cast<Byte>(hol->no);
      for (int h = 1; h <= kDayHours; ++h)
        if (hol->hr[h - 1]) day.Hours[h - 1].Holiday = static_cast<Byte>(hol->no);
    }
    if (pick(4) == 0) {  // some absences
      const int d = (firstWeek + pick(lastWeek - firstWeek)) * 7 + 1 + pick(5);
      DayEntry& day = t->Day(d);
      day.DayAbsence = static_cast<Byte>(1 + pick(7));
      for (auto& h : day.Hours) {
        h.Absence = day.DayAbsence;
        h.AbsencePaid = io.Options.AbsenceKind(day.DayAbsence).NoDeduction != 0;
      }
    }
    io.Teachers.AddOwned(std::move(t));
  }
  io.SaveAll();
  std::printf("%s: %d teachers, %d months, %d holidays\n", io.TermFolder.c_str(), io.Teachers.Count(),
              io.Months.Count(), io.Holidays.Count());
  return 0;
}
