/*
 * Fills a term's teacher, month and holiday lists with pseudo-random but repeatable data and saves
 * them. For each teacher, the code picks a fixed weekly lesson grid and repeats it over every
 * school weekday of the term, with occasional day absences. It also records per-week totals for
 * each teacher. All lists are filled in memory first and then written by a single SaveAll call at
 * the end.
 */
#pragma once
// A realistic term for measurements: teachers with a weekly timetable carried into
// their timesheets over the school weeks, a few absences, the pay months and a
// holiday list. Only the store's own routines write the files.
#include <cstdio>
#include <random>
#include <string>

#include "store/Calendar.h"
#include "store/Lists.h"
#include "store/TermStore.h"

namespace dersova::bench {

inline void GenerateTerm(TIOObj& io, int teacherCount, unsigned seed = 1) {
  static const char* kFirst[] = {"AYŞE", "MEHMET", "FATMA", "ALİ", "ZEYNEP", "MUSTAFA", "EMİNE", "HÜSEYİN",
                                 "HATİCE", "İBRAHİM", "ELİF", "OSMAN", "ŞEYMA", "YUSUF", "GÜLŞEN", "ÖMER"};
  static const char* kLast[] = {"YILMAZ", "KAYA", "DEMİR", "ŞAHİN", "ÇELİK", "YILDIZ", "ÖZTÜRK", "AYDIN",
                                "ÖZDEMİR", "ARSLAN", "DOĞAN", "KILIÇ", "ÇETİN", "KARA", "KOÇ", "KURT"};
  static const char* kBranch[] = {"MATEMATİK", "TÜRK DİLİ VE EDEBİYATI", "FİZİK", "KİMYA", "BİYOLOJİ",
                                  "TARİH", "COĞRAFYA", "İNGİLİZCE", "BEDEN EĞİTİMİ", "REHBERLİK"};
  // The same seed gives the same term, so measurements can be repeated on identical files.
  std::mt19937 rng(seed);
  io.OpenTerm(MakeDate(2024, 10, 1));
  // Cleared after opening, so the generated records replace whatever the term already held.
  io.Teachers.Clear();
  io.Months.Clear();
  io.Holidays.Clear();

  const int base = io.TermBaseDate;
  const int schoolStart = MakeDate(2024, 9, 9), schoolEnd = MakeDate(2025, 6, 20);
  auto t = std::make_unique<TeacherType>();
  for (int n = 0; n < teacherCount; ++n) {
    NewRecord(io.Teachers, *t);
    t->Name.Set(std::string(kFirst[rng() % 16]) + " " + kLast[rng() % 16]);
    // rng() is below 2^32, so every id falls in 10000000000 plus that range and always has 11
    // digits.
    t->Id.Set(std::to_string(10000000000ULL + rng() % 89999999999ULL));
    t->Branch.Set(kBranch[rng() % 10]);
    for (int f = 0; f < 3; ++f) t->kb[f].Set(std::to_string(101 + f));
    // Weekly program: which hours of Monday..Friday hold a lesson.
    bool lesson[5][kDayHours] = {};
    // Between 18 and 30 lessons a week. Both fit within the 45 Monday–Friday slots of hours 0..8,
    // so the placing loop always ends. It requires kDayHours to be at least 9.
    const int weekly = 18 + static_cast<int>(rng() % 13);
    for (int placed = 0; placed < weekly;) {
      const int d = rng() % 5, h = rng() % 9;
      if (!lesson[d][h]) lesson[d][h] = true, ++placed;
    }
    for (int w = 1; w <= kTermWeeks; ++w) {
      int inWeek = 0;
      for (int wd = 0; wd < 5; ++wd) {
        // Weekday wd of week w; week 1 gives days 1..5 and week 2 starts at day 8.
        const int d = (w - 1) * 7 + wd + 1;
        const int date = TermDayToDate(base, d);
        if (date < schoolStart || date > schoolEnd) continue;
        // About one school day in a hundred is an absence of kind 1..7, copied onto that day's
        // lessons.
        const Byte absence = (rng() % 100 == 0) ? static_cast<Byte>(1 + rng() % 7) : 0;
        if (absence) t->Day(d).DayAbsence = absence;
        for (int h = 0; h < kDayHours; ++h) {
          if (!lesson[wd][h]) continue;
          HourEntry& e = t->Hour(d, h + 1);
          e.Counts[0] = 1;
          e.Counts[inWeek < 15 ? 1 : 2] = 1;
          e.Absence = absence;
          ++inWeek;
        }
      }
      t->f_top[w - 1] = inWeek > 15 ? inWeek - 15 : 0;
      t->e_top[w - 1] = inWeek;
    }
    io.Teachers.AddRecord(*t);
  }
  static const char* kMonths[] = {"EYLÜL", "EKİM", "KASIM", "ARALIK", "OCAK", "ŞUBAT",
                                  "MART", "NİSAN", "MAYIS", "HAZİRAN"};
  for (int m = 0; m < 10; ++m) {
    MonthType mo;
    NewRecord(io.Months, mo);
    mo.Name.Set(std::string(kMonths[m]) + " 2024");
    // Month m covers days 1+30m..30+30m; for example, m=2 gives 61..90.
    for (int f = 0; f < kPayDefs; ++f) mo.pl_d1[f] = 1 + m * 30, mo.pl_d2[f] = 30 + m * 30;
    io.Months.AddRecord(mo);
  }
  for (int k = 0; k < 12; ++k) {
    HolType h;
    NewRecord(io.Holidays, h);
    h.name.Set("RESMİ TATİL " + std::to_string(k + 1));
    h.ix = 1 + k;
    io.Holidays.AddRecord(h);
  }
  io.SaveAll();
}

}  // namespace dersova::bench
