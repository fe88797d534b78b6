#pragma once
// The companion timetable program's set of files as this program reads and
// writes them: lists in file order with an index by number, the derived pay link
// of every teacher slot, and the hand placement of the program editor.
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "schedule/PrgRecords.h"

namespace dersova {

namespace fs = std::filesystem;

// Key field of each companion record.
inline Integer PrgKey(const PrgProgram& r) { return r.ProgramNo; }
inline Integer PrgKey(const PrgLesson& r) { return r.LessonNo; }
inline Integer PrgKey(const PrgClass& r) { return r.ClassNo; }
inline Integer PrgKey(const PrgRoom& r) { return r.RoomNo; }
inline Integer PrgKey(const PrgTeacher& r) { return r.PrgTeacherNo; }
inline Integer PrgKey(const PrgCommon& r) { return r.CommonNo; }

// Records in file order and an index 1..2000 by key. A key outside that range or
// given twice (only in a damaged file) keeps its record but not an index slot.
template <typename T>
class PrgTable {
 public:
  std::vector<T> Items;

  int Count() const { return static_cast<int>(Items.size()); }
  T* Find(int no) {
    if (no < 1 || no > kMaxRecords) return nullptr;
    const int i = index_[no - 1];
    return i > 0 ? &Items[i - 1] : nullptr;
  }
  const T* Find(int no) const { return const_cast<PrgTable*>(this)->Find(no); }
  void RebuildIndex() {
    index_.fill(0);
    for (int i = 0; i < Count(); ++i) {
      const int no = PrgKey(Items[i]);
      if (no >= 1 && no <= kMaxRecords && index_[no - 1] == 0) index_[no - 1] = i + 1;
    }
  }
  void Clear() {
    Items.clear();
    index_.fill(0);
  }

 private:
  std::array<int, kMaxRecords> index_{};  // position + 1, 0 = none
};

// "01", "02", ... "99", "100": the folder name of program n.
std::string ProgramFolderName(int n);

// The pay link text of a teacher's week: "25  ders", "25 ders  +  2 rehberlik", "2 rehberlik", "".
std::string LoadText(int lessons, int guidance);

class TPrmObj {
 public:
  fs::path Folder;         // the set's folder
  fs::path CompanionRoot;  // <drive>/Ordema/Planokart

  PrgTable<PrgProgram> Programs;
  PrgTable<PrgLesson> Lessons;
  PrgTable<PrgClass> Classes;
  PrgTable<PrgRoom> Rooms;
  PrgTable<PrgTeacher> Teachers;
  PrgTable<PrgCommon> Commons;

  // prog.prg of the companion root; nothing when it is missing.
  void ReadPrograms();
  fs::path ProgramFolder(int n) const { return CompanionRoot / ProgramFolderName(n); }
  // The five changeable files of the folder; a file that cannot be opened is an empty list.
  void ReadAll();
  void Recompute();
  // Recompute, then the five files back to the folder, each atomically.
  void WriteAll();
  // The five files as they are in memory.
  void WriteFiles();
  // prog.prg from the program list.
  void WritePrograms();

  bool HasGuidanceLesson() const;
  // Lesson of common c, or nullptr.
  const PrgLesson* LessonOf(int c) const;
  int LinkCount(const PrgTeacher& t, int k) const;
  std::string TeacherLoadText(const PrgTeacher& t) const;
  int Unplaced() const;
  int UnplacedOf(int teacherNo) const;
  static bool HasTeacher(const PrgCommon& c, int teacherNo);

  // Hand placement of one hour of common c at day d (1..7), period p (1..18).
  bool CanPlace(int d, int p, int c) const;
  void Place(int d, int p, int c);
  void Unplace(int d, int p, int c);
  // True when the main class of c is busy at (d, p) (the editor's black cells).
  bool MainClassBusy(int d, int p, int c) const;
};

}  // namespace dersova
