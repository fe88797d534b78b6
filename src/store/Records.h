/*
 * Each struct mirrors one record of a data file byte for byte, with packing set to 1 so the
 * compiler adds no padding of its own. Gaps that the file format leaves are declared as explicit
 * pad or reserved members. The static_asserts at the end pin every size and key offset, so any
 * change to a member's type or order breaks the build instead of shifting the bytes on disk.
 * Inline accessors map the system's 1-based numbering onto 0-based arrays and do not check their
 * arguments. A PString<N> takes N+1 bytes, as the offsets show: Id at 8 with N=20 puts Name at 29.
 */
#pragma once
// Byte layouts of the data files. Every record is read and written as raw bytes,
// so offsets and sizes are checked at compile time.
#include <bit>
#include <cstddef>
#include <cstdint>

#include "store/PString.h"

// Integer fields are copied straight from file bytes. On a big-endian target they would come out
// byte-swapped, so such a build is refused.
static_assert(std::endian::native == std::endian::little,
              "data files are little-endian and are read as raw bytes");

namespace dersova {

using Byte = std::uint8_t;
using Integer = std::int32_t;

// Bounds both the length of a list and its key range 1..2000. RecordList sizes its index and its
// free-number search from this value.
constexpr int kMaxRecords = 2000;
// These counts set the array sizes of the records below; changing one moves every later offset and
// breaks the asserts.
constexpr int kTermDays = 420;
constexpr int kTermWeeks = 60;
constexpr int kDayHours = 18;
constexpr int kPayDefs = 30;
constexpr int kAbsenceKinds = 12;
constexpr int kHolidayKinds = 12;

#pragma pack(push, 1)

// A term: 4+4+4+4+32 bytes, then Kurum_Kodu at 48 takes 13 bytes, and 3 pad bytes bring the record
// to 64.
struct ProgType {
  Integer No;
  Integer RecNo;
  Integer EduYear;
  Integer Current;
  Byte reserved16[32];
  PString<12> Kurum_Kodu;
  Byte pad61[3];
};

// Name ends at 29, so 3 pad bytes put Current at 32. pl_d1 holds 30 Integers (120 bytes), so pl_d2
// starts at 156.
struct MonthType {
  Integer No;
  Integer RecNo;
  PString<20> Name;
  Byte pad29[3];
  Integer Current;
  Integer pl_d1[kPayDefs];
  Integer pl_d2[kPayDefs];
};

// The key and position are lowercase here; the KeyOf and PosOf overloads in RecordList select no
// and rec_no for this type.
struct HolType {
  Integer no;
  Integer rec_no;
  Integer ix;
  PString<30> name;
  Byte hl[kPayDefs];
  Byte hr[kDayHours];
  Byte mi;
  Byte sz;
  Byte pad93[3];
};

struct WeekEntry {
  Byte SalaryHours;
  Byte PlanningDivisor;
  Byte reserved2;
  Byte MaxPaid;
  Byte SocialClub;
  Byte reserved5[30];
};

// Counts[f-1] belongs to pay definition f, so it spans bytes 0..29 and Absence lands at 30.
struct HourEntry {
  Byte Counts[kPayDefs];
  Byte Absence;
  Byte reserved31;
  Byte Holiday;
  Byte AbsencePaid;
  Byte reserved34;
};

// 2 day bytes + 18 × 35 hour bytes = 632.
struct DayEntry {
  Byte DayAbsence;
  Byte DayHoliday;
  HourEntry Hours[kDayHours];
};

// 282,320 bytes, of which Dy takes 420 × 632 = 265,440. 16876 + 265440 = 282316, the offset of
// hide. ImportTeachers can skip this block by offsetof, and ClearAllTimesheets zeroes exactly this
// block.
struct TeacherType {
  Integer No;
  Integer RecNo;
  PString<20> Id;
  PString<30> Name;
  PString<40> Branch;
  PString<10> okul;
  Byte personel;
  Byte cp_pv;
  Byte sp_kb;
  Byte ef;
  Byte us_tp;
  Byte us_us;
  // Pads the byte fields that end at 118, so that upl sits at 120.
  Byte pad118[2];
  Integer upl;
  Integer rpl;
  Integer hpl;
  Integer spl;
  // A 30 × 30 table read through Top(t, m) = top[(t-1)*30 + (m-1)]; for example, Top(2, 3) is
  // top[32].
  Byte top[kPayDefs * kPayDefs];
  Integer f_top[kTermWeeks];
  Integer e_top[kTermWeeks];
  PString<3> kb[kPayDefs];
  Byte row[kPayDefs];
  Byte use[kPayDefs];
  // 420 days × 30 definitions = 12,600 bytes, and 1696 + 12600 = 14296 is where Lk starts.
  Byte lu[kTermDays * kPayDefs];
  Byte Lk[kTermDays];
  WeekEntry wk[kTermWeeks];
  Byte ot[kTermWeeks];
  DayEntry Dy[kTermDays];
  Byte hide;
  Byte pad282317[3];

  // 1-based accessors in the system's own numbering (day 1..420, week 1..60, hour 1..18, definition 1..30).
  DayEntry& Day(int d) { return Dy[d - 1]; }
  const DayEntry& Day(int d) const { return Dy[d - 1]; }
  HourEntry& Hour(int d, int h) { return Dy[d - 1].Hours[h - 1]; }
  const HourEntry& Hour(int d, int h) const { return Dy[d - 1].Hours[h - 1]; }
  WeekEntry& Week(int w) { return wk[w - 1]; }
  const WeekEntry& Week(int w) const { return wk[w - 1]; }
  // Row-major by day: Locked(2, 1) is lu[30], the first definition of the second day.
  Byte& Locked(int d, int f) { return lu[(d - 1) * kPayDefs + (f - 1)]; }
  Byte Locked(int d, int f) const { return lu[(d - 1) * kPayDefs + (f - 1)]; }
  Byte& Top(int t, int m) { return top[(t - 1) * kPayDefs + (m - 1)]; }
  Byte Top(int t, int m) const { return top[(t - 1) * kPayDefs + (m - 1)]; }
};

// One entry per pay definition, 136 bytes each, so the 30 entries fill 4,080 bytes from offset 696
// to 4776.
struct PayDefEntry {
  Byte SumDay;
  Byte Enabled;
  Byte InTeacherList;
  Byte InSummary;
  Byte InWeekList;
  Byte IsTotal;
  Byte IsLesson;
  Byte IsCalculated;
  Byte Matrah;
  Byte InAbsenceBook;
  Byte OnProgramLoad;
  Byte ClearWithWeek;
  Byte CopyWithWeek;
  Byte Members[kPayDefs];  // Members[m-1]: definition m belongs to this total
  Byte reserved43[30];
  PString<3> KbsCode;
  PString<30> LongName;
  PString<12> ShortName;
  PString<6> Abbrev;
  Integer BackColor;
  Integer TextColor;

  Byte& Member(int m) { return Members[m - 1]; }
  Byte Member(int m) const { return Members[m - 1]; }
};

struct AbsenceKindEntry {
  PString<30> Name;
  PString<12> ShortName;
  PString<7> Abbrev;
  Integer BackColor;
  Integer TextColor;
  Integer NoDeduction;
};

// Paid spans 44..73, so b74 and b75 fill the two bytes before the colors at 76.
struct HolidayKindEntry {
  PString<30> Name;
  PString<12> ShortName;
  Byte Paid[kPayDefs];  // Paid[f-1] = 1: "Kesinti Yapma" for definition f
  Byte b74;
  Byte b75;
  Integer BackColor;
  Integer TextColor;
};

// ImportOptions copies exactly sizeof(OptionRecord) bytes from the first record of option.fr2 over
// the term's options.
struct OptionRecord {
  PString<12> InstitutionCode;
  PString<100> Heading1;
  PString<100> Heading2;
  PString<100> Heading3;
  PString<30> Signer1Line1;
  PString<30> Signer1Line2;
  PString<30> Signer2Line1;
  PString<30> Signer2Line2;
  Byte AbsenceKindCount;
  Byte ContractGuidanceAsLesson;  // 441: program-load switch
  Byte pad442[2];
  Integer DistributionMode;  // 444
  Byte b448;
  Byte pad449[3];
  Integer i452;
  Integer PeriodStart[kPayDefs];
  Integer PeriodEnd[kPayDefs];
  PayDefEntry PayDefs[kPayDefs];
  AbsenceKindEntry AbsenceKinds[kAbsenceKinds];
  HolidayKindEntry HolidayKinds[kHolidayKinds];
  // 72 bytes: 6552 + 72 = 6624, the offset of FontName.
  Byte Settings[72];  // 6552..6623: guidance, social club, program load, absence-book layout
  PString<103> FontName;
  Integer PrintSettings[3];
  Byte b6740;
  Byte pad6741[3];

  PayDefEntry& PayDef(int f) { return PayDefs[f - 1]; }
  const PayDefEntry& PayDef(int f) const { return PayDefs[f - 1]; }
  AbsenceKindEntry& AbsenceKind(int k) { return AbsenceKinds[k - 1]; }
  const AbsenceKindEntry& AbsenceKind(int k) const { return AbsenceKinds[k - 1]; }
  HolidayKindEntry& HolidayKind(int k) { return HolidayKinds[k - 1]; }
  const HolidayKindEntry& HolidayKind(int k) const { return HolidayKinds[k - 1]; }
  // Bytes of the settings block by their record offset (6552..6623).
  Byte& SettingByte(int offset) { return Settings[offset - 6552]; }
  Byte SettingByte(int offset) const { return Settings[offset - 6552]; }
};

// 316 bytes. Only SessionOpen and UserPassword have names; the rest are held as named gaps to keep
// the size.
struct GlobalRecord {
  Integer SessionOpen;
  PString<8> UserPassword;
  Byte unused13[15];
  Integer unused28;
  Byte unused32[4];
  Integer unused36[3];
  Byte unused48[61];
  Byte unused109[61];
  Byte unused170[62];
  Integer unused232;
  Integer unused236[20];
};

// The key takes 4 bytes and the body 224, for 228 in all.
struct MacroRecord {
  Integer No;
  Byte body[224];
};

// The backup size table (sizes.fr2): one Integer per file of the set.
struct SizeTable {
  // 20 Integers, 80 bytes.
  Integer sizes[20];
};

#pragma pack(pop)

// The macro stringizes the type and field into the message, so a failed check names the member
// whose offset moved.
#define DERSOVA_AT(T, f, off) static_assert(offsetof(T, f) == (off), #T "." #f)
static_assert(sizeof(ProgType) == 64);
DERSOVA_AT(ProgType, EduYear, 8);
DERSOVA_AT(ProgType, Current, 12);
DERSOVA_AT(ProgType, Kurum_Kodu, 48);
static_assert(sizeof(MonthType) == 276);
DERSOVA_AT(MonthType, Name, 8);
DERSOVA_AT(MonthType, Current, 32);
DERSOVA_AT(MonthType, pl_d1, 36);
DERSOVA_AT(MonthType, pl_d2, 156);
static_assert(sizeof(HolType) == 96);
DERSOVA_AT(HolType, ix, 8);
DERSOVA_AT(HolType, name, 12);
DERSOVA_AT(HolType, hl, 43);
DERSOVA_AT(HolType, hr, 73);
DERSOVA_AT(HolType, mi, 91);
DERSOVA_AT(HolType, sz, 92);
static_assert(sizeof(WeekEntry) == 35);
static_assert(sizeof(HourEntry) == 35);
DERSOVA_AT(HourEntry, Absence, 30);
DERSOVA_AT(HourEntry, Holiday, 32);
DERSOVA_AT(HourEntry, AbsencePaid, 33);
static_assert(sizeof(DayEntry) == 632);
static_assert(sizeof(TeacherType) == 282320);
DERSOVA_AT(TeacherType, Id, 8);
DERSOVA_AT(TeacherType, Name, 29);
DERSOVA_AT(TeacherType, Branch, 60);
DERSOVA_AT(TeacherType, okul, 101);
DERSOVA_AT(TeacherType, personel, 112);
DERSOVA_AT(TeacherType, us_tp, 116);
DERSOVA_AT(TeacherType, upl, 120);
DERSOVA_AT(TeacherType, spl, 132);
DERSOVA_AT(TeacherType, top, 136);
DERSOVA_AT(TeacherType, f_top, 1036);
DERSOVA_AT(TeacherType, e_top, 1276);
DERSOVA_AT(TeacherType, kb, 1516);
DERSOVA_AT(TeacherType, row, 1636);
DERSOVA_AT(TeacherType, use, 1666);
DERSOVA_AT(TeacherType, lu, 1696);
DERSOVA_AT(TeacherType, Lk, 14296);
DERSOVA_AT(TeacherType, wk, 14716);
DERSOVA_AT(TeacherType, ot, 16816);
DERSOVA_AT(TeacherType, Dy, 16876);
DERSOVA_AT(TeacherType, hide, 282316);
static_assert(sizeof(PayDefEntry) == 136);
DERSOVA_AT(PayDefEntry, Members, 13);
DERSOVA_AT(PayDefEntry, reserved43, 43);
DERSOVA_AT(PayDefEntry, KbsCode, 73);
DERSOVA_AT(PayDefEntry, LongName, 77);
DERSOVA_AT(PayDefEntry, ShortName, 108);
DERSOVA_AT(PayDefEntry, Abbrev, 121);
DERSOVA_AT(PayDefEntry, BackColor, 128);
DERSOVA_AT(PayDefEntry, TextColor, 132);
static_assert(sizeof(AbsenceKindEntry) == 64);
DERSOVA_AT(AbsenceKindEntry, ShortName, 31);
DERSOVA_AT(AbsenceKindEntry, Abbrev, 44);
DERSOVA_AT(AbsenceKindEntry, BackColor, 52);
DERSOVA_AT(AbsenceKindEntry, NoDeduction, 60);
static_assert(sizeof(HolidayKindEntry) == 84);
DERSOVA_AT(HolidayKindEntry, Paid, 44);
DERSOVA_AT(HolidayKindEntry, b74, 74);
DERSOVA_AT(HolidayKindEntry, BackColor, 76);
DERSOVA_AT(HolidayKindEntry, TextColor, 80);
static_assert(sizeof(OptionRecord) == 6744);
DERSOVA_AT(OptionRecord, Heading1, 13);
DERSOVA_AT(OptionRecord, Heading2, 114);
DERSOVA_AT(OptionRecord, Heading3, 215);
DERSOVA_AT(OptionRecord, Signer1Line1, 316);
DERSOVA_AT(OptionRecord, Signer2Line2, 409);
DERSOVA_AT(OptionRecord, AbsenceKindCount, 440);
DERSOVA_AT(OptionRecord, ContractGuidanceAsLesson, 441);
DERSOVA_AT(OptionRecord, DistributionMode, 444);
DERSOVA_AT(OptionRecord, b448, 448);
DERSOVA_AT(OptionRecord, i452, 452);
DERSOVA_AT(OptionRecord, PeriodStart, 456);
DERSOVA_AT(OptionRecord, PeriodEnd, 576);
DERSOVA_AT(OptionRecord, PayDefs, 696);
DERSOVA_AT(OptionRecord, AbsenceKinds, 4776);
DERSOVA_AT(OptionRecord, HolidayKinds, 5544);
DERSOVA_AT(OptionRecord, Settings, 6552);
DERSOVA_AT(OptionRecord, FontName, 6624);
DERSOVA_AT(OptionRecord, PrintSettings, 6728);
DERSOVA_AT(OptionRecord, b6740, 6740);
static_assert(sizeof(GlobalRecord) == 316);
DERSOVA_AT(GlobalRecord, UserPassword, 4);
DERSOVA_AT(GlobalRecord, unused13, 13);
DERSOVA_AT(GlobalRecord, unused28, 28);
DERSOVA_AT(GlobalRecord, unused36, 36);
DERSOVA_AT(GlobalRecord, unused48, 48);
DERSOVA_AT(GlobalRecord, unused109, 109);
DERSOVA_AT(GlobalRecord, unused170, 170);
DERSOVA_AT(GlobalRecord, unused232, 232);
DERSOVA_AT(GlobalRecord, unused236, 236);
static_assert(sizeof(MacroRecord) == 228);
static_assert(sizeof(SizeTable) == 80);
#undef DERSOVA_AT

}  // namespace dersova
