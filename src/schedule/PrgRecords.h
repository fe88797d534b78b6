/*
 * Describes, as packed structs, the fixed-size records of the companion program's six files:
 * programs, lessons, classes, rooms, teachers and commons. Each day-by-period grid is a PrgSlots
 * whose cells hold a common number, with 0 meaning free. A common ties one lesson to its classes,
 * teachers and rooms, and keeps its required and placed hours and the block runs of its placed
 * hours. The static_asserts fix every named field at its byte offset, so records can be read and
 * written as raw bytes. Each uNN field's name gives its starting offset.
 */
#pragma once
// Byte layouts of the companion timetable program's files. Only the fields this
// program uses are named; every other byte is carried unchanged, since the files
// belong to another program and go back to it.
#include <cstddef>

#include "store/Records.h"

namespace dersova {

// Grid bounds: days are 1..7 and periods 1..18, always stored at index value-1.
constexpr int kPrgDays = 7;
constexpr int kPrgPeriods = 18;
// Capacities of a common's class, teacher and room lists; the count accessors below clamp to them.
constexpr int kPrgMaxClasses = 50;
constexpr int kPrgMaxTeachers = 101;
constexpr int kPrgMaxRooms = 51;

#pragma pack(push, 1)

using PrgSlots = Integer[kPrgDays][kPrgPeriods];  // [day-1][period-1]

struct PrgProgram {  // prog.prg
  Integer ProgramNo;
  Byte u4[4];
  PString<167> ProgramName;
};

// PayLink is the lesson's pay link: the editor counts link 1 and link 2 hours separately, and
// teacher slots copy it into SlotPayLink.
struct PrgLesson {  // lesson.prg
  Integer LessonNo;
  Byte u4[25];
  PString<30> LessonName;
  PString<15> LessonShort;
  Integer WeeklyHours;
  Byte u80[28];
  Integer PayLink;
  Byte u112;
  Byte Listed;
  Byte u114[158];
  Integer ExcludeRef;
  Byte u276[16];
};

struct PrgClass {  // clss.prg
  Integer ClassNo;
  Byte u4[25];
  PString<26> ClassName;
  Integer ClassPlaced;
  Byte u60[168];
  // Holds the number of the common placed at each hour, or 0, and is written by Place and Unplace.
  PrgSlots ClassSlots;
  Byte u732[632];
};

struct PrgRoom {  // room.prg
  Integer RoomNo;
  Byte u4[84];
  Integer RoomPlaced;
  Byte u92[148];
  PrgSlots RoomSlots;
  Byte u744[632];
};

struct PrgTeacher {  // teacher.prg
  Integer PrgTeacherNo;
  Byte u4[4];
  PString<20> PrgId;
  PString<30> PrgName;
  Byte u60[13];
  PString<40> PrgBranch;
  Byte u114[99];
  Byte TotalPlaced;
  Byte DayPlaced[kPrgDays];
  Byte u221[367];
  // Slots holds the common at each hour. SlotPayLink and SlotValue are derived from it by
  // Recompute and cleared by Unplace.
  PrgSlots Slots;
  PrgSlots SlotPayLink;
  PrgSlots SlotValue;
  Byte u2100[4960];
};

struct PrgCommon {  // common.prg
  Integer CommonNo;
  Byte u4[4];
  Integer CommonLesson;
  Integer RequiredHours;
  Byte u16[4];
  Integer PlacedHours;
  Byte u24[28];
  Byte ClassCount;
  Byte u53[3];
  Integer Classes[kPrgMaxClasses];
  Byte TeacherCount;
  Byte u257[3];
  Integer Teachers[kPrgMaxTeachers];
  Byte RoomCount;
  Byte u665[3];
  Integer Rooms[kPrgMaxRooms];
  // Place is allowed on day d only for periods FirstPeriod[d-1]..LastPeriod[d-1].
  Integer FirstPeriod[kPrgDays];
  Integer LastPeriod[kPrgDays];
  // For each placed hour, its day and the start and length of the run of adjacent hours it belongs
  // to. For example, hours 3..5 each hold start 3 and length 3.
  PrgSlots BlockDay;
  PrgSlots BlockStart;
  PrgSlots BlockLength;
  Integer CommonDayPlaced[kPrgDays];
  Byte u2468[296];

  // Counts as far as the arrays reach: a damaged count never reads past them.
  int NumClasses() const { return ClassCount > kPrgMaxClasses ? kPrgMaxClasses : ClassCount; }
  int NumTeachers() const { return TeacherCount > kPrgMaxTeachers ? kPrgMaxTeachers : TeacherCount; }
  int NumRooms() const { return RoomCount > kPrgMaxRooms ? kPrgMaxRooms : RoomCount; }
  // The main class is the first listed class, or 0 when the list is empty. Table lookups reject 0,
  // so it finds nothing.
  int MainClass() const { return NumClasses() > 0 ? Classes[0] : 0; }
};

#pragma pack(pop)

// Compile-time check of one field's offset. A shifted field fails the build, and the message names
// the type and the field.
#define DERSOVA_PRG_AT(T, f, off) static_assert(offsetof(T, f) == (off), #T "." #f)
static_assert(sizeof(PrgProgram) == 176);
DERSOVA_PRG_AT(PrgProgram, ProgramName, 8);
static_assert(sizeof(PrgLesson) == 292);
DERSOVA_PRG_AT(PrgLesson, LessonName, 29);
DERSOVA_PRG_AT(PrgLesson, LessonShort, 60);
DERSOVA_PRG_AT(PrgLesson, WeeklyHours, 76);
DERSOVA_PRG_AT(PrgLesson, PayLink, 108);
DERSOVA_PRG_AT(PrgLesson, Listed, 113);
DERSOVA_PRG_AT(PrgLesson, ExcludeRef, 272);
static_assert(sizeof(PrgClass) == 1364);
DERSOVA_PRG_AT(PrgClass, ClassName, 29);
DERSOVA_PRG_AT(PrgClass, ClassPlaced, 56);
DERSOVA_PRG_AT(PrgClass, ClassSlots, 228);
static_assert(sizeof(PrgRoom) == 1376);
DERSOVA_PRG_AT(PrgRoom, RoomPlaced, 88);
DERSOVA_PRG_AT(PrgRoom, RoomSlots, 240);
static_assert(sizeof(PrgTeacher) == 7060);
DERSOVA_PRG_AT(PrgTeacher, PrgId, 8);
DERSOVA_PRG_AT(PrgTeacher, PrgName, 29);
DERSOVA_PRG_AT(PrgTeacher, PrgBranch, 73);
DERSOVA_PRG_AT(PrgTeacher, TotalPlaced, 213);
DERSOVA_PRG_AT(PrgTeacher, DayPlaced, 214);
DERSOVA_PRG_AT(PrgTeacher, Slots, 588);
DERSOVA_PRG_AT(PrgTeacher, SlotPayLink, 1092);
DERSOVA_PRG_AT(PrgTeacher, SlotValue, 1596);
static_assert(sizeof(PrgCommon) == 2764);
DERSOVA_PRG_AT(PrgCommon, CommonLesson, 8);
DERSOVA_PRG_AT(PrgCommon, RequiredHours, 12);
DERSOVA_PRG_AT(PrgCommon, PlacedHours, 20);
DERSOVA_PRG_AT(PrgCommon, ClassCount, 52);
DERSOVA_PRG_AT(PrgCommon, Classes, 56);
DERSOVA_PRG_AT(PrgCommon, TeacherCount, 256);
DERSOVA_PRG_AT(PrgCommon, Teachers, 260);
DERSOVA_PRG_AT(PrgCommon, RoomCount, 664);
DERSOVA_PRG_AT(PrgCommon, Rooms, 668);
DERSOVA_PRG_AT(PrgCommon, FirstPeriod, 872);
DERSOVA_PRG_AT(PrgCommon, LastPeriod, 900);
DERSOVA_PRG_AT(PrgCommon, BlockDay, 928);
DERSOVA_PRG_AT(PrgCommon, BlockStart, 1432);
DERSOVA_PRG_AT(PrgCommon, BlockLength, 1936);
DERSOVA_PRG_AT(PrgCommon, CommonDayPlaced, 2440);
#undef DERSOVA_PRG_AT

}  // namespace dersova
