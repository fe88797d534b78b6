#pragma once
// A school of the 2024 term whose current pay month is October, on a fresh drive
// root: shared by the workspace tests, the form tests and the benchmarks.
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "store/Calendar.h"
#include "store/TermCalendar.h"

namespace dersova::test {

class OctoberSchool {
 public:
  explicit OctoberSchool(int teachers = 2) : dir_(MakeDir()), io(dir_) {
    io.OpenTerm(MakeDate(2024, 10, 1));
    MonthType m;
    NewRecord(io.Months, m);
    m.Name.Set("EKİM");
    m.Current = 1;
    for (int f = 0; f < kPayDefs; ++f) {
      m.pl_d1[f] = MakeDate(2024, 10, 1);
      m.pl_d2[f] = MakeDate(2024, 10, 31);
    }
    io.Months.AddRecord(m);
    DetermineCurrentMonth(io);
    for (int i = 0; i < teachers; ++i) AddTeacher("ÖĞRETMEN " + std::to_string(i + 1));
  }
  ~OctoberSchool() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  OctoberSchool(const OctoberSchool&) = delete;
  OctoberSchool& operator=(const OctoberSchool&) = delete;

  int AddTeacher(const std::string& name) {
    auto t = std::make_unique<TeacherType>();
    NewRecord(io.Teachers, *t);
    t->Name.Set(name);
    return io.Teachers.AddOwned(std::move(t)).No;
  }
  TeacherType& T(int no) { return *io.Teachers.Find(no); }
  // Term day of a date of the school year (September..December 2024, January.. 2025).
  int Day(int month, int day) const {
    return DateToTermDay(io.TermBaseDate, MakeDate(month >= 9 ? 2024 : 2025, month, day));
  }
  const std::filesystem::path& Dir() const { return dir_; }

 private:
  static std::filesystem::path MakeDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "dersova-school-XXXXXX").string();
    return mkdtemp(tmpl.data());
  }
  std::filesystem::path dir_;

 public:
  TIOObj io;
  Engine e{io};
};

}  // namespace dersova::test
