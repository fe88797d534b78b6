// FET timetables as applied programs: fet-cl itself generates the timetable of a
// small Turkish school and of one of Debian's example schools; the import and a
// week load must give every teacher exactly the hours FET's own teachers timetable
// shows. Then the links of subjects, and the refusals that write nothing.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstring>
#include <map>
#include <set>

#include "Fixture.h"
#include "engine/Engine.h"
#include "schedule/FetImport.h"
#include "schedule/ProgramArchive.h"
#include "schedule/ProgramLoad.h"
#include "schedule/TransObj.h"
#include "store/Lists.h"
#include "store/Text.h"

namespace dersova::schedtest {
namespace {

// --- writing a school as a .fet file ---

struct Act {
  std::vector<std::string> teachers;
  std::string subject;
  std::vector<std::string> students;
  std::vector<int> split;  // durations of the sub-activities
  std::string room;        // preferred room, "" for none
};

struct School {
  std::vector<std::string> days = {"Pazartesi", "Salı", "Çarşamba", "Perşembe", "Cuma"};
  int hours = 8;
  std::vector<std::string> teachers, classes, subjects, rooms;
  std::vector<Act> acts;
};

std::string FetXml(const School& s) {
  std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<fet version=\"6.8.5\">\n<Mode>Official</Mode>\n";
  x += "<Institution_Name>Atatürk Ortaokulu</Institution_Name>\n<Days_List>\n<Number_of_Days>" +
       std::to_string(s.days.size()) + "</Number_of_Days>\n";
  for (const auto& d : s.days) x += "<Day><Name>" + d + "</Name></Day>\n";
  x += "</Days_List>\n<Hours_List>\n<Number_of_Hours>" + std::to_string(s.hours) + "</Number_of_Hours>\n";
  for (int h = 1; h <= s.hours; ++h) x += "<Hour><Name>" + std::to_string(h) + ". ders</Name></Hour>\n";
  x += "</Hours_List>\n<Subjects_List>\n";
  for (const auto& n : s.subjects) x += "<Subject><Name>" + n + "</Name></Subject>\n";
  x += "</Subjects_List>\n<Activity_Tags_List></Activity_Tags_List>\n<Teachers_List>\n";
  for (const auto& n : s.teachers) x += "<Teacher><Name>" + n + "</Name></Teacher>\n";
  x += "</Teachers_List>\n<Students_List>\n";
  for (const auto& n : s.classes) x += "<Year><Name>" + n + "</Name><Number_of_Students>25</Number_of_Students></Year>\n";
  x += "</Students_List>\n<Activities_List>\n";
  std::string rooms;
  int id = 0;
  for (const Act& a : s.acts) {
    int total = 0;
    for (int d : a.split) total += d;
    const int group = a.split.size() > 1 ? id + 1 : 0;
    for (int d : a.split) {
      ++id;
      x += "<Activity>";
      for (const auto& t : a.teachers) x += "<Teacher>" + t + "</Teacher>";
      x += "<Subject>" + a.subject + "</Subject>";
      for (const auto& c : a.students) x += "<Students>" + c + "</Students>";
      x += "<Duration>" + std::to_string(d) + "</Duration><Total_Duration>" + std::to_string(total) +
           "</Total_Duration><Id>" + std::to_string(id) + "</Id><Activity_Group_Id>" + std::to_string(group) +
           "</Activity_Group_Id><Active>true</Active></Activity>\n";
      if (!a.room.empty())
        rooms += "<ConstraintActivityPreferredRoom><Weight_Percentage>100</Weight_Percentage><Activity_Id>" +
                 std::to_string(id) + "</Activity_Id><Room>" + a.room +
                 "</Room><Permanently_Locked>false</Permanently_Locked><Active>true</Active></ConstraintActivityPreferredRoom>\n";
    }
  }
  x += "</Activities_List>\n<Buildings_List></Buildings_List>\n<Rooms_List>\n";
  for (const auto& r : s.rooms)
    x += "<Room><Name>" + r + "</Name><Building></Building><Capacity>40</Capacity><Virtual>false</Virtual></Room>\n";
  x += "</Rooms_List>\n<Time_Constraints_List>\n<ConstraintBasicCompulsoryTime><Weight_Percentage>100</Weight_Percentage>"
       "<Active>true</Active></ConstraintBasicCompulsoryTime>\n</Time_Constraints_List>\n<Space_Constraints_List>\n"
       "<ConstraintBasicCompulsorySpace><Weight_Percentage>100</Weight_Percentage><Active>true</Active>"
       "</ConstraintBasicCompulsorySpace>\n" +
       rooms + "</Space_Constraints_List>\n</fet>\n";
  return x;
}

// Teachers with Turkish letters (one typed in FET in lower case), three classes,
// lessons split into one- and two-hour activities, guidance, a club of all classes, rooms.
School TurkishSchool() {
  School s;
  s.teachers = {"AYŞE YILMAZ", "MEHMET ÇELİK", "Çiğdem Öztürk", "İSMAİL ŞAHİN", "GÜLSÜM DOĞAN", "ÖMER KILIÇ"};
  s.classes = {"5-A", "5-B", "6-A"};
  s.subjects = {"TÜRKÇE", "MATEMATİK", "FEN BİLİMLERİ", "İNGİLİZCE", "BEDEN EĞİTİMİ", "REHBERLİK", "SOSYAL KULÜP"};
  s.rooms = {"D1", "D2", "D3", "FEN LAB", "SPOR SALONU"};
  const std::string classTeacher[] = {"AYŞE YILMAZ", "MEHMET ÇELİK", "Çiğdem Öztürk"};
  for (int c = 0; c < 3; ++c) {
    const std::vector<std::string> k = {s.classes[c]};
    s.acts.push_back({{c < 2 ? "AYŞE YILMAZ" : "Çiğdem Öztürk"}, "TÜRKÇE", k, {2, 2, 1}, "D" + std::to_string(c + 1)});
    s.acts.push_back({{"MEHMET ÇELİK"}, "MATEMATİK", k, {2, 2}, ""});
    s.acts.push_back({{"İSMAİL ŞAHİN"}, "FEN BİLİMLERİ", k, {2, 1}, "FEN LAB"});
    s.acts.push_back({{"GÜLSÜM DOĞAN"}, "İNGİLİZCE", k, {1, 1, 1}, ""});
    s.acts.push_back({{"ÖMER KILIÇ"}, "BEDEN EĞİTİMİ", k, {2}, "SPOR SALONU"});
    s.acts.push_back({{classTeacher[c]}, "REHBERLİK", k, {1}, ""});
  }
  s.acts.push_back({{"ÖMER KILIÇ"}, "SOSYAL KULÜP", s.classes, {1}, ""});
  return s;
}

// What FET's own teachers timetable shows: teacher -> (day, hour) -> subject.
using Grid = std::map<std::string, std::map<std::pair<int, int>, std::string>>;
Grid FetTeachersTimetable(const fs::path& file, const std::vector<std::string>& days,
                          const std::vector<std::string>& hours) {
  pugi::xml_document doc;
  EXPECT_TRUE(doc.load_file(file.c_str())) << file;
  Grid g;
  for (const auto t : doc.document_element().children("Teacher"))
    for (const auto d : t.children("Day"))
      for (const auto h : d.children("Hour"))
        if (h.child("Subject")) {
          const int di = static_cast<int>(std::find(days.begin(), days.end(), d.attribute("name").as_string()) - days.begin());
          const int hi = static_cast<int>(std::find(hours.begin(), hours.end(), h.attribute("name").as_string()) - hours.begin());
          g[t.attribute("name").as_string()][{di, hi}] = h.child("Subject").attribute("name").as_string();
        }
  return g;
}

class FetTest : public DriveTest {
 protected:
  // fet-cl on the file with fixed seeds; returns the folder of the generated timetable.
  fs::path RunFet(const fs::path& input) {
    const fs::path out = drive / "fet-out";
    std::string log;
    const int rc = Shell("timeout 120 fet-cl --inputfile='" + input.string() + "' --outputdir='" + out.string() +
                             "' --randomseeds10=11 --randomseeds11=12 --randomseeds12=13 --randomseeds20=21"
                             " --randomseeds21=22 --randomseeds22=23 --htmllevel=0",
                         &log);
    EXPECT_EQ(rc, 0) << log;
    return out / "timetables" / input.stem();
  }
  // Teachers typed by the school, in upper case as the teacher window writes them (or as
  // given, as a staff list's import keeps them).
  void AddTeachers(const std::vector<std::string>& names, bool asGiven = false) {
    TIOObj io(drive);
    io.OpenTerm();
    for (const std::string& n : names) {
      auto r = io.Teachers.TakeSpare();
      std::memset(r.get(), 0, sizeof(TeacherType));
      NewRecord(io.Teachers, *r);
      r->Name.Set(asGiven ? n : TurkishUpper(n));
      io.Teachers.AddOwned(std::move(r));
    }
    io.SaveAll();
  }
  void ClearWeek(int week) {
    TIOObj io(drive);
    io.OpenTerm();
    for (auto& t : io.Teachers)
      for (int d = (week - 1) * 7 + 1; d <= week * 7; ++d) std::memset(&t->Day(d), 0, sizeof(DayEntry));
    io.SaveAll();
  }
  // Every teacher of FET: lesson hours (1) and guidance (2) per day and period of
  // the loaded week are those FET placed; a club hour and a free hour hold neither.
  void ExpectWeekAsFet(int week, const Grid& fet, const std::vector<std::string>& teachers, int days, int hours) {
    std::vector<std::pair<std::string, std::string>> who;
    for (const std::string& name : teachers) who.emplace_back(name, TurkishUpper(name));
    ExpectWeekAsFet(week, fet, who, days, hours);
  }
  // who: FET's name of each teacher and the teacher's name in the term.
  void ExpectWeekAsFet(int week, const Grid& fet, const std::vector<std::pair<std::string, std::string>>& who, int days,
                       int hours) {
    TIOObj io(drive);
    io.OpenTerm();
    const int f = (week - 1) * 7 + 1;
    int compared = 0;
    for (const auto& [name, termName] : who) {
      const TeacherType* t = io.Teachers.Find(FindTeacherByName(io.Teachers, termName));
      ASSERT_NE(t, nullptr) << termName;
      const auto it = fet.find(name);
      for (int d = 0; d < 7; ++d)
        for (int h = 0; h < kDayHours; ++h) {
          std::string subject;
          if (it != fet.end() && it->second.count({d, h})) subject = it->second.at({d, h});
          const int link = subject.empty() ? 0 : DefaultSubjectLink(subject);
          const HourEntry& e = t->Hour(f + d, h + 1);
          EXPECT_EQ(e.Counts[0], link == 1 ? 1 : 0) << name << " day " << d + 1 << " period " << h + 1 << " " << subject;
          EXPECT_EQ(e.Counts[1], link == 2 ? 1 : 0) << name << " day " << d + 1 << " period " << h + 1 << " " << subject;
          if (d >= days || h >= hours) {
            EXPECT_TRUE(subject.empty());
          }
          compared += !subject.empty();
        }
    }
    EXPECT_GT(compared, 0);
  }
  // Every file below the data root's scratch folder.
  std::vector<std::string> TmpFiles() {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(drive / "Ordema" / "Dersova" / "tmp", ec), end; !ec && it != end;
         it.increment(ec))
      if (!it->is_directory()) names.push_back(it->path().string());
    return names;
  }
  std::vector<std::string> TermFiles() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(TermFolder())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

// A timetable folder written by hand: the data file and the placements (activity id
// -> day index, hour index), as FET writes them for a generated timetable.
fs::path WriteTimetable(const fs::path& folder, const School& s, const std::map<int, std::pair<int, int>>& placed,
                        const std::string& name = "okul") {
  fs::create_directories(folder);
  WriteFileAtomic(folder / (name + "_data_and_timetable.fet"), FetXml(s));
  std::string x = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Activities_Timetable>\n";
  for (const auto& [id, at] : placed)
    x += "<Activity><Id>" + std::to_string(id) + "</Id><Day>" + s.days[at.first] + "</Day><Hour>" +
         std::to_string(at.second + 1) + ". ders</Hour><Room></Room></Activity>\n";
  WriteFileAtomic(folder / (name + "_activities.xml"), x + "</Activities_Timetable>\n");
  return folder;
}

School TinySchool() {
  School s;
  s.teachers = {"ŞÜKRÜ GÜNEŞ"};
  s.classes = {"7-C"};
  s.subjects = {"MATEMATİK", "REHBERLİK VE YÖNLENDİRME", "SATRANÇ KULÜBÜ"};
  s.acts = {{{"ŞÜKRÜ GÜNEŞ"}, "MATEMATİK", {"7-C"}, {2}, ""},
            {{"ŞÜKRÜ GÜNEŞ"}, "REHBERLİK VE YÖNLENDİRME", {"7-C"}, {1}, ""},
            {{"ŞÜKRÜ GÜNEŞ"}, "SATRANÇ KULÜBÜ", {"7-C"}, {1}, ""}};
  return s;
}
const std::map<int, std::pair<int, int>> kTinyPlaced = {{1, {0, 0}}, {2, {1, 3}}, {3, {4, 7}}};

TEST(FetLinkTest, DefaultsOfSubjects) {
  struct Case {
    const char* subject;
    int link;
  } cases[] = {{"MATEMATİK", 1},      {"REHBERLİK", 2}, {"Rehberlik ve Yönlendirme", 2}, {"REHBERLIK", 2},
               {"SOSYAL KULÜP", 0},   {"Satranç kulübü", 0}, {"KULUP", 0}, {"BEDEN EĞİTİMİ", 1},
               {"KÜLTÜR", 1}};
  for (const auto& c : cases) EXPECT_EQ(DefaultSubjectLink(c.subject), c.link) << c.subject;
}

TEST_F(FetTest, RefusalsWriteNothing) {
  MakeTerm(2, false);
  const std::vector<std::string> before = TermFiles();
  TIOObj io(drive);
  io.OpenTerm();
  auto refused = [&](const fs::path& folder, const std::string& name, const std::string& says) {
    try {
      ImportFetTimetable(io, folder, name, false);
      ADD_FAILURE() << "not refused: " << says;
    } catch (const FetRefusal& e) {
      EXPECT_NE(std::string(e.what()).find(says), std::string::npos) << e.what();
    }
    EXPECT_EQ(TermFiles(), before) << says;
  };
  School eight = TinySchool();
  eight.days.insert(eight.days.end(), {"Cumartesi", "Pazar", "Ek Gün"});
  refused(WriteTimetable(drive / "gun", eight, kTinyPlaced), "A", "8 gün var; en çok 7");
  School nineteen = TinySchool();
  nineteen.hours = 19;
  refused(WriteTimetable(drive / "saat", nineteen, kTinyPlaced), "A", "19 saat var; en çok 18");
  School longName = TinySchool();
  longName.teachers.push_back("Abdurrahman Şerafettin Gümüşhaneli Oğlu");
  refused(WriteTimetable(drive / "ad", longName, kTinyPlaced), "A", "ABDURRAHMAN ŞERAFETTİN GÜMÜŞHANELİ OĞLU");
  fs::create_directories(drive / "bos");
  refused(drive / "bos", "A", "FET çizelgesi yok");
  refused(drive / "yok", "A", "Klasör bulunamadı");

  const fs::path good = WriteTimetable(drive / "iyi", TinySchool(), kTinyPlaced);
  std::string data = ReadWholeFile(good / "okul_data_and_timetable.fet");
  const fs::path broken = drive / "bozuk";
  fs::create_directories(broken);
  fs::copy_file(good / "okul_activities.xml", broken / "okul_activities.xml");
  WriteFileAtomic(broken / "okul_data_and_timetable.fet", data.substr(0, data.size() / 2));
  refused(broken, "A", "FET dosyası bozuk: okul_data_and_timetable.fet");
  const fs::path foreign = drive / "yabanci";
  fs::create_directories(foreign);
  fs::copy_file(good / "okul_data_and_timetable.fet", foreign / "okul_data_and_timetable.fet");
  WriteFileAtomic(foreign / "okul_activities.xml", "<?xml version=\"1.0\"?><Teachers_Timetable/>");
  refused(foreign, "A", "Bu bir FET dosyası değil: okul_activities.xml");
  const fs::path outside = WriteTimetable(drive / "tasan", TinySchool(), {{1, {0, 7}}});  // two hours from the last
  refused(outside, "A", "taşıyor");
  refused(good, "..A", "\"..\"");
  refused(good, "", "boş");
  refused(good, " \t ", "boş");     // would be " .rar"
  refused(good, ".A", "nokta");    // a hidden file

  // An existing program is replaced only when asked.
  ImportFetTimetable(io, good, "A", false);
  const std::string first = ReadWholeFile(io.TermFolder / "A.rar");
  const std::vector<std::string> withProgram = TermFiles();
  try {
    ImportFetTimetable(io, good, "A", false);
    ADD_FAILURE() << "replaced without asking";
  } catch (const FetRefusal& e) {
    EXPECT_NE(std::string(e.what()).find("zaten var"), std::string::npos);
  }
  EXPECT_EQ(TermFiles(), withProgram);
  std::string out;
  EXPECT_EQ(Cli("import-fet '" + good.string() + "' --name A", &out), 1);
  EXPECT_NE(out.find("--yes"), std::string::npos) << out;
  EXPECT_EQ(Cli("import-fet '" + good.string() + "'", &out), 2);
  EXPECT_EQ(Cli("import-fet '" + (drive / "gun").string() + "' --name B", &out), 1);
  EXPECT_NE(out.find("en çok 7"), std::string::npos) << out;
  EXPECT_EQ(ReadWholeFile(io.TermFolder / "A.rar"), first);
  EXPECT_EQ(Cli("import-fet '" + good.string() + "' --name A --yes", &out), 0) << out;
  EXPECT_EQ(Cli("import-fet '" + good.string() + "' --name ' '", &out), 1);
  EXPECT_EQ(Cli("import-fet '" + good.string() + "' --name .x", &out), 1);
  EXPECT_FALSE(fs::exists(TermFolder() / ".x.rar"));
  EXPECT_EQ(TmpFiles(), std::vector<std::string>{});  // the staging files went with the command
}

TEST_F(FetTest, TheEditorsLinkOfASubjectIsKeptForTheNextImport) {
  MakeTerm(2, false);
  const fs::path folder = WriteTimetable(drive / "iyi", TinySchool(), kTinyPlaced);
  TIOObj io(drive);
  io.OpenTerm();
  ImportFetTimetable(io, folder, "A", false);
  const fs::path archive = io.TermFolder / "A.rar";

  TPrmObj prm;
  OpenProgramForEdit(io, prm, archive);
  std::map<std::string, int> links;
  for (const PrgLesson& l : prm.Lessons.Items) links[l.LessonName.Get()] = l.PayLink;
  EXPECT_EQ(links, (std::map<std::string, int>{{"MATEMATİK", 1}, {"REHBERLİK VE YÖNLENDİRME", 2}, {"SATRANÇ KULÜBÜ", 0}}));
  EXPECT_TRUE(prm.HasGuidanceLesson());
  EXPECT_EQ(prm.Teachers.Items[0].PrgName.Get(), "ŞÜKRÜ GÜNEŞ");
  // The two-hour lesson is one block of two, as the editor's own placement makes it.
  const PrgCommon& math = prm.Commons.Items[0];
  EXPECT_EQ(math.PlacedHours, 2);
  EXPECT_EQ(math.BlockLength[0][0], 2);
  EXPECT_EQ(math.BlockStart[0][1], 1);

  // The school links the club to "Ders Dışı (Egzersiz)" (11) in the editor.
  for (PrgLesson& l : prm.Lessons.Items)
    if (l.LessonName.Get() == "SATRANÇ KULÜBÜ") l.PayLink = 11;
  CloseProgramEdit(io, prm, archive);
  EXPECT_EQ(ReadSubjectLinks(io), (std::map<std::string, int>{{"SATRANÇ KULÜBÜ", 11}}));

  // The next timetable of the school: the club carries 11 from the start.
  School next = TinySchool();
  next.classes.push_back("7-D");
  next.acts.push_back({{"ŞÜKRÜ GÜNEŞ"}, "SATRANÇ KULÜBÜ", {"7-D"}, {1}, ""});
  auto placed = kTinyPlaced;
  placed[4] = {2, 2};
  ImportFetTimetable(io, WriteTimetable(drive / "yeni", next, placed), "B", false);
  TPrmObj again;
  OpenProgramForEdit(io, again, io.TermFolder / "B.rar");
  int clubs = 0;
  for (const PrgLesson& l : again.Lessons.Items)
    if (l.LessonName.Get() == "SATRANÇ KULÜBÜ") {
      EXPECT_EQ(l.PayLink, 11);
      ++clubs;
    }
  EXPECT_EQ(clubs, 2);
  // Slots carry the derived link: the load writes the club hour as definition 11.
  EXPECT_EQ(again.Teachers.Items[0].SlotPayLink[4][7], 11);
  EXPECT_EQ(again.Teachers.Items[0].SlotPayLink[2][2], 11);
}

TEST_F(FetTest, TurkishSchoolFromFetClLoadsEveryTeachersWeekFromTheCommandLine) {
  MakeTerm(3, false);
  const School school = TurkishSchool();
  AddTeachers(school.teachers);
  ClearWeek(5);
  WriteFileAtomic(drive / "okul.fet", FetXml(school));
  const fs::path timetable = RunFet(drive / "okul.fet");

  std::string out;
  ASSERT_EQ(Cli("import-fet '" + timetable.string() + "' --name 'FET GÜZ'", &out), 0) << out;
  EXPECT_NE(out.find("\"program\": \"FET GÜZ.rar\""), std::string::npos) << out;
  EXPECT_NE(out.find("\"teachers\": 6"), std::string::npos) << out;
  // Lessons by subject and students: 6 subjects in 3 classes, and the club of all three.
  EXPECT_NE(out.find("\"lessons\": 19"), std::string::npos) << out;
  // Hours: per class 5+4+3+3+2+1, and the club.
  EXPECT_NE(out.find("\"slots\": " + std::to_string(3 * 18 + 1)), std::string::npos) << out;
  ASSERT_EQ(Cli("load-program '" + (TermFolder() / "FET GÜZ.rar").string() + "' --week 5 --no-recalc", &out), 0) << out;

  std::vector<std::string> hours;
  for (int h = 1; h <= school.hours; ++h) hours.push_back(std::to_string(h) + ". ders");
  const Grid fet = FetTeachersTimetable(timetable / "okul_teachers.xml", school.days, hours);
  ASSERT_EQ(fet.size(), school.teachers.size());
  ExpectWeekAsFet(5, fet, school.teachers, 5, school.hours);
}

TEST_F(FetTest, DebianExampleSchoolLoadsThroughTheWindowsRoutine) {
  const fs::path example = "/usr/share/doc/fet-data/examples/FET-5-official/Brazil/2/EEBLJ-Noturno.fet";
  ASSERT_TRUE(fs::exists(example)) << "scripts/setup installs fet-data";
  MakeTerm(2, false);
  fs::copy_file(example, drive / "EEBLJ-Noturno.fet");
  const fs::path timetable = RunFet(drive / "EEBLJ-Noturno.fet");
  const FetTimetable t = ReadFetTimetable(timetable);
  AddTeachers(t.teachers);
  ClearWeek(9);

  TIOObj io(drive);
  io.OpenTerm();
  const FetImportResult r = ImportFetTimetable(io, timetable.parent_path().parent_path(), "NOTURNO", false);
  EXPECT_EQ(r.teachers, static_cast<int>(t.teachers.size()));
  EXPECT_EQ(r.unplaced, 0);
  Engine e(io);
  e.IgnorePeriods = true;
  LoadProgramArchive(e, io.TermFolder / "NOTURNO.rar", 8 * 7 + 1, 0);
  io.SaveAll();

  const Grid fet = FetTeachersTimetable(timetable / "EEBLJ-Noturno_teachers.xml", t.days, t.hours);
  ExpectWeekAsFet(9, fet, t.teachers, static_cast<int>(t.days.size()), static_cast<int>(t.hours.size()));
}

// The names FET teachers get: the term teacher's own name where exactly one folds to
// theirs, else theirs trimmed and upper-cased; a visible name that fits is taken.
TEST(FetNamesTest, TermTeachersAreFoundWhateverCaseMarksAndSpaces) {
  TeacherList term;
  for (const char* n : {"KÂZIM KILIÇ", "Ayşe Yılmaz", "HÂLE DOĞAN", "İSMAİL ŞAHİN", "ALİ ÖZ", "ALI OZ", "ÜMİT SU", "UMİT SU"}) {
    auto r = term.TakeSpare();
    std::memset(r.get(), 0, sizeof(TeacherType));
    NewRecord(term, *r);
    r->Name.Set(n);
    term.AddOwned(std::move(r));
  }
  struct Case {
    const char* fet;
    const char* written;
    int result;  // 1 matched, 0 unmatched, -1 several teachers of the term
  } cases[] = {
      {"Kâzım Kılıç ", "KÂZIM KILIÇ", 1},              // lower case with â, a trailing space
      {"KAZIM   KILIC\n", "KÂZIM KILIÇ", 1},            // no marks, spaces run together, a line break
      {"kâzım kiliç", "KÂZIM KILIÇ", 1},                // i for ı
      {"AYŞE YILMAZ", "Ayşe Yılmaz", 1},                // the term's teacher kept as a staff list typed it
      {"Hâle\tDoğan", "HÂLE DOĞAN", 1},                 // a tab inside
      {"I. Şahin", "I. ŞAHİN", 0},                      // another name
      {"İsmail.Şahin", "İSMAİL ŞAHİN", 1},              // points are dropped, as the matching key drops them
      {"ALİ ÖZ ", "ALİ ÖZ", 1},                         // of two that fold together, the very name
      {"Ali Öz", "ALİ ÖZ", 1},
      {"ALI OZ", "ALI OZ", 1},
      {"ali oz", "ALİ OZ", -1},                         // neither of the two is its name
      {"Ümit Sü", "ÜMİT SÜ", -1},
      {"ümit su", "ÜMİT SU", 1},
      {"Umit Su ", "UMİT SU", 1},
      {"ÛMIT SU", "ÛMIT SU", -1},
      {" A. BENDERRADJI \n", "A. BENDERRADJI", 0},
      {"Abdurrahman Kemal Gökçeoğlu      ", "ABDURRAHMAN KEMAL GÖKÇEOĞLU", 0},  // 27 visible
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fet);
    const FetTeacherNames n = NameFetTeachers({c.fet}, term);
    ASSERT_EQ(n.names.size(), 1u);
    EXPECT_EQ(n.names[0], c.written);
    EXPECT_EQ(n.matched, c.result == 1 ? 1 : 0);
    EXPECT_EQ(n.unmatched.size(), c.result == 0 ? 1u : 0u);
    EXPECT_EQ(n.ambiguous.size(), c.result == -1 ? 1u : 0u);
    if (c.result == 0) {
      EXPECT_EQ(n.unmatched[0], CollapseSpaces(c.fet));
    }
  }
  // What is visible must fit the record.
  EXPECT_THROW(NameFetTeachers({"Abdurrahman Şerafettin Gümüşhaneli"}, term), FetRefusal);
}

// Two FET teachers that fold to one name would be one teacher of the term: refused,
// naming them, whatever the term holds; so are names the record can only hold as "?".
TEST_F(FetTest, FetTeachersThatFoldToOneNameAreRefused) {
  MakeTerm(2, false);
  AddTeachers({"ALİ VELİ", "AYŞE YILMAZ"});
  School s = TinySchool();
  s.teachers = {"Ali Veli", "ŞÜKRÜ GÜNEŞ", "ali veli", "Ayşe Yılmaz", "Ayse Yilmaz", "HEN", "HEN "};
  for (size_t i = 1; i < s.teachers.size(); ++i) s.acts.push_back({{s.teachers[i]}, "MATEMATİK", {"7-C"}, {1}, ""});
  const fs::path folder = WriteTimetable(drive / "cakisan", s, kTinyPlaced);
  const std::vector<std::string> before = TermFiles();
  std::string out;
  EXPECT_EQ(Cli("import-fet '" + folder.string() + "' --name A", &out), 1);
  EXPECT_NE(out.find("\"Ali Veli\" ile \"ali veli\"; \"Ayşe Yılmaz\" ile \"Ayse Yilmaz\"; \"HEN\" ile \"HEN \""),
            std::string::npos)
      << out;
  EXPECT_EQ(TermFiles(), before);
  EXPECT_EQ(TmpFiles(), std::vector<std::string>{});

  School greek = TinySchool();
  greek.teachers = {"ΧΡΙΣΤΟΥΔΗ", "ΚΩΣΤΟΥΛΑΣ"};
  greek.acts = {{{"ΧΡΙΣΤΟΥΔΗ"}, "MATEMATİK", {"7-C"}, {2}, ""}, {{"ΚΩΣΤΟΥΛΑΣ"}, "MATEMATİK", {"7-C"}, {1}, ""}};
  TIOObj io(drive);
  io.OpenTerm();
  try {
    ImportFetTimetable(io, WriteTimetable(drive / "yunan", greek, {{1, {0, 0}}, {2, {1, 0}}}), "B", false);
    ADD_FAILURE() << "imported";
  } catch (const FetRefusal& e) {
    EXPECT_NE(std::string(e.what()).find("\"ΧΡΙΣΤΟΥΔΗ\" ile \"ΚΩΣΤΟΥΛΑΣ\" (Türkçe kod sayfasında"), std::string::npos)
        << e.what();
  }
  EXPECT_EQ(TermFiles(), before);
}

// A school whose teachers were typed in capitals with â (one kept as a staff list had it),
// and whose FET file has them in mixed case with spaces around: fet-cl's timetable loads
// for every one of them, and the teacher FET has but the term has not is named.
TEST_F(FetTest, NamesAsTheSchoolTypedThemLoadFromFetCl) {
  MakeTerm(2, false);
  const std::vector<std::pair<std::string, std::string>> who = {
      {"Kâzım Kılıç ", "KÂZIM KILIÇ"},    {"hâle doğan  ", "HÂLE DOĞAN"},
      {"Ayşe  Yılmaz", "AYŞE YILMAZ"},    {"MEHMET ÇELİK ", "Mehmet Çelik"},
      {"ümit şahin", "ÜMİT ŞAHİN"},       {"İlkay Ünlü", "İLKAY ÜNLÜ"}};
  AddTeachers({"KÂZIM KILIÇ", "HÂLE DOĞAN", "AYŞE YILMAZ", "ÜMİT ŞAHİN", "İLKAY ÜNLÜ"});
  AddTeachers({"Mehmet Çelik"}, true);
  ClearWeek(6);

  School s;
  s.classes = {"5-A", "5-B"};
  s.subjects = {"TÜRKÇE", "MATEMATİK", "FEN BİLİMLERİ", "MÜZİK", "REHBERLİK", "GÖRSEL SANATLAR"};
  s.rooms = {"D1", "D2"};
  for (const auto& [fet, term] : who) s.teachers.push_back(fet);
  s.teachers.push_back("Yeni Öğretmen ");
  for (int c = 0; c < 2; ++c) {
    const std::vector<std::string> k = {s.classes[c]};
    s.acts.push_back({{who[0].first}, "TÜRKÇE", k, {2, 2, 1}, "D" + std::to_string(c + 1)});
    s.acts.push_back({{who[1].first}, "MATEMATİK", k, {2, 2}, ""});
    s.acts.push_back({{who[2].first}, "FEN BİLİMLERİ", k, {2, 1}, ""});
    s.acts.push_back({{who[3].first}, "MÜZİK", k, {1}, ""});
    s.acts.push_back({{who[4].first}, "REHBERLİK", k, {1}, ""});
    s.acts.push_back({{who[5].first}, "GÖRSEL SANATLAR", k, {2}, ""});
    s.acts.push_back({{"Yeni Öğretmen "}, "TÜRKÇE", k, {1}, ""});
  }
  WriteFileAtomic(drive / "okul.fet", FetXml(s));
  const fs::path timetable = RunFet(drive / "okul.fet");

  std::string out;
  ASSERT_EQ(Cli("import-fet '" + timetable.string() + "' --name GÜZ", &out), 0) << out;
  EXPECT_NE(out.find("\"teachers\": 7"), std::string::npos) << out;
  EXPECT_NE(out.find("\"matched\": 6, \"unmatched\": [\"Yeni Öğretmen\"]}"), std::string::npos) << out;
  EXPECT_NE(out.find("UYARI: Şu FET öğretmenleri dönemin öğretmenleri arasında yok"), std::string::npos) << out;
  EXPECT_EQ(TmpFiles(), std::vector<std::string>{});
  ASSERT_EQ(Cli("load-program '" + (TermFolder() / "GÜZ.rar").string() + "' --week 6 --no-recalc", &out), 0) << out;
  EXPECT_NE(out.find("\"matched\": 6,"), std::string::npos) << out;  // and the two teachers gen_term made

  std::vector<std::string> hours;
  for (int h = 1; h <= s.hours; ++h) hours.push_back(std::to_string(h) + ". ders");
  const Grid fet = FetTeachersTimetable(timetable / "okul_teachers.xml", s.days, hours);
  ASSERT_EQ(fet.size(), s.teachers.size());
  ExpectWeekAsFet(6, fet, who, 5, s.hours);
}

}  // namespace
}  // namespace dersova::schedtest
