/*
 * Turns a parsed FET timetable into a companion program set and stores it as an applied program in
 * the term folder. ImportFetTimetable runs every check first: program name, existing archive,
 * ReadFetTimetable, NameFetTeachers and BuildFetProgram. Any FetRefusal among them comes before
 * anything is written. Only after that is the set written into a staging folder under the temp
 * folder and packed by SaveAppliedProgramFrom. Lesson pay links come from the term's subject-link
 * file, falling back to DefaultSubjectLink, and CarrySubjectLinks writes that file back when the
 * editor changes a link on a set that IsFetSet recognises by its mark.
 */
#include "schedule/FetImport.h"

#include <cstring>

#include "archive/BackObj.h"
#include "schedule/ProgramArchive.h"
#include "store/Cp1254.h"
#include "store/FileIo.h"
#include "store/MatchKey.h"
#include "store/Text.h"

namespace dersova {

namespace {

// "option.prg" is never read as the companion program's options: a FET set has no
// companion program, so the file carries this mark instead.
constexpr std::string_view kFetMark = "DERSOVA FET CIZELGESI\n";
// Term-folder file of SubjectLinkRecord entries, one per subject, always read and rewritten whole.
constexpr const char* kLinksFile = "fetders.fr2";

#pragma pack(push, 1)
// Packed and checked at 35 bytes, because records are copied to and from the file byte for byte,
// so the struct's layout is the file's layout.
struct SubjectLinkRecord {
  PString<30> Subject;  // as the lesson record holds it
  Integer PayLink;
};
#pragma pack(pop)
static_assert(sizeof(SubjectLinkRecord) == 35);

// Each item is followed by a separator character, so ["A","BC"] and ["AB","C"] give different map
// keys.
std::string Join(const std::vector<std::string>& list) {
  std::string s;
  for (const std::string& x : list) s += x + '\x1F';
  return s;
}

// The name as a record field of N characters would give it back.
template <int N>
std::string Stored(const std::string& utf8) {
  PString<N> p;
  p.Set(utf8);
  return p.Get();
}

// Zero-fills the whole record, so unused string bytes and unset fields reach the file as zeros.
template <typename T>
T Zeroed() {
  T r;
  std::memset(&r, 0, sizeof r);
  return r;
}

// Refuses more than kMaxRecords items, naming the count found and the kind of item.
void CheckCount(size_t n, const char* what) {
  if (n > static_cast<size_t>(kMaxRecords))
    throw FetRefusal("FET çizelgesinde " + std::to_string(n) + " " + what + " var; en çok " +
                     std::to_string(kMaxRecords) + " alınabilir.");
}

// Refuses a timetable with no days or hours, more than kPrgDays days or kPrgPeriods hours, or too
// many teachers or rooms, before any table is cleared.
void CheckShape(const FetTimetable& t) {
  const size_t days = t.days.size(), hours = t.hours.size();
  if (days == 0 || hours == 0) throw FetRefusal("FET çizelgesinde gün ya da saat tanımlı değil.");
  if (days > static_cast<size_t>(kPrgDays))
    throw FetRefusal("FET çizelgesinde " + std::to_string(days) + " gün var; en çok " + std::to_string(kPrgDays) +
                     " gün alınabilir.");
  if (hours > static_cast<size_t>(kPrgPeriods))
    throw FetRefusal("FET çizelgesinde günde " + std::to_string(hours) + " saat var; en çok " +
                     std::to_string(kPrgPeriods) + " saat alınabilir.");
  CheckCount(t.teachers.size(), "öğretmen");
  CheckCount(t.rooms.size(), "derslik");
}

// A name as a message shows it: between quotation marks, so that spaces at its ends are
// seen, and on one line.
std::string Shown(const std::string& name) {
  std::string s;
  for (char c : name) s += c == '\n' || c == '\r' || c == '\t' ? ' ' : c;
  return "\"" + s + "\"";
}

// The text as a record field gives it back: a character the Turkish code page lacks is "?".
std::string AsStored(const std::string& utf8) { return Cp1254ToUtf8(Utf8ToCp1254(utf8)); }

// Linear search that returns the index of the first equal entry, or -1.
int IndexIn(const std::vector<std::string>& list, const std::string& s) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == s) return static_cast<int>(i);
  return -1;
}

}  // namespace

FetTeacherNames NameFetTeachers(const std::vector<std::string>& fetTeachers, const TeacherList& term) {
  // Two FET teachers of one key would be one teacher of the term: the load would give
  // one of them both's hours or lose one's.
  std::map<std::string, std::vector<const std::string*>> byKey;
  // keys[i] is the key of fetTeachers[i]. The name has its spaces collapsed and goes through the
  // code page before folding, so two names that differ only in letters the code page turns into
  // "?" collide as they would once stored.
  std::vector<std::string> keys;
  for (const std::string& name : fetTeachers) {
    keys.push_back(FoldedTeacherKey(AsStored(CollapseSpaces(name))));
    byKey[keys.back()].push_back(&name);
  }
  std::string collisions;
  bool lostLetters = false;
  // Groups are reported in the order of their first member in FET's list. Erasing a group once it
  // is reported stops its later members from reporting it again. Three names of one key read as
  // "A", "B" ile "C".
  for (const std::string& key : keys) {
    auto it = byKey.find(key);
    if (it == byKey.end() || it->second.size() < 2) continue;
    std::string group;
    for (size_t i = 0; i < it->second.size(); ++i) {
      const std::string& name = *it->second[i];
      group += (i == 0 ? "" : i + 1 == it->second.size() ? " ile " : ", ") + Shown(name);
      lostLetters = lostLetters || AsStored(name) != name;
    }
    collisions += (collisions.empty() ? "" : "; ") + group;
    byKey.erase(it);  // each group once, in FET's order
  }
  if (!collisions.empty())
    throw FetRefusal("FET çizelgesinde dönemde aynı öğretmen sayılacak adlar var: " + collisions +
                     (lostLetters ? " (Türkçe kod sayfasında olmayan harfler kayıtta \"?\" olur)" : "") +
                     ". FET'te birinin adını değiştirip çizelgeyi yeniden alın; hiçbir şey kaydedilmedi.");

  std::map<std::string, std::vector<const TeacherType*>> termByKey;
  for (const auto& r : term) termByKey[FoldedTeacherKey(r->Name.Get())].push_back(r.get());
  FetTeacherNames out;
  for (size_t i = 0; i < fetTeachers.size(); ++i) {
    const std::string shown = CollapseSpaces(fetTeachers[i]);
    const std::string upper = TurkishUpper(shown);
    const TeacherType* found = nullptr;
    const auto it = termByKey.find(keys[i]);
    // A lone term teacher of the key is taken whatever FET's spelling. Among several, the one
    // whose name equals the FET name upper-cased or as shown is taken, but only if exactly one
    // does; two such matches count as none.
    if (it != termByKey.end() && it->second.size() == 1) {
      found = it->second[0];
    } else if (it != termByKey.end()) {
      int exact = 0;
      for (const TeacherType* t : it->second)
        if (const std::string n = t->Name.Get(); n == upper || n == shown) found = t, ++exact;
      if (exact != 1) found = nullptr;
    }
    if (found) {
      out.names.push_back(found->Name.Get());
      ++out.matched;
      continue;
    }
    (it == termByKey.end() ? out.unmatched : out.ambiguous).push_back(shown);
    if (Utf8ToCp1254(upper).size() > 30)
      throw FetRefusal("Öğretmen adı kayda sığmıyor (en çok 30 karakter): " + upper);
    out.names.push_back(upper);
  }
  return out;
}

// The order of checks matters: a subject whose key holds both words gets 2. The key has marks and
// spaces removed, so "Rehberlik ve Yönlendirme" contains REHBERLIK.
int DefaultSubjectLink(const std::string& subject) {
  const std::string key = TeacherMatchKey(TurkishUpper(subject));  // no marks, no spaces
  if (key.find("REHBERLIK") != std::string::npos) return 2;
  // "KULÜP", and "KULÜBÜ" / "KULÜBÜN" as the word bends.
  if (key.find("KULUP") != std::string::npos || key.find("KULUB") != std::string::npos) return 0;
  return 1;
}

// A later record for the same subject overwrites an earlier one.
std::map<std::string, int> ReadSubjectLinks(const TIOObj& io) {
  std::map<std::string, int> links;
  SubjectLinkRecord r;
  try {
    ReadRecords(io.TermFolder / kLinksFile, sizeof r, [&]() -> void* { return &r; },
                [&] { links[r.Subject.Get()] = r.PayLink; });
  } catch (const IoError&) {
    links.clear();  // unreadable: the defaults hold, as for a school that set nothing
  }
  return links;
}

// Rebuilds the whole file from the map, one zeroed record per subject in name order.
void WriteSubjectLinks(const TIOObj& io, const std::map<std::string, int>& links) {
  std::string bytes;
  for (const auto& [subject, link] : links) {
    SubjectLinkRecord r = Zeroed<SubjectLinkRecord>();
    r.Subject.Set(subject);
    r.PayLink = link;
    bytes.append(reinterpret_cast<const char*>(&r), sizeof r);
  }
  WriteFileAtomic(io.TermFolder / kLinksFile, bytes);
}

// True only when the option file starts with the mark. A missing or unreadable file counts as not
// FET.
bool IsFetSet(const fs::path& folder) {
  try {
    return ReadWholeFile(CaselessPath(folder, "option.prg")).rfind(kFetMark, 0) == 0;
  } catch (const IoError&) {
    return false;
  }
}

// Must run while prm.Folder still holds the set as it was opened, because the old links are read
// from there. Lessons are compared by LessonNo, and each changed link is then keyed by lesson name
// so that every lesson of that subject takes it. If two lessons of one name changed to different
// links, the later one in file order wins. Nothing is written when no link changed.
void CarrySubjectLinks(const TIOObj& io, TPrmObj& prm) {
  TPrmObj before;
  before.Folder = prm.Folder;
  before.ReadAll();
  std::map<std::string, int> changed;
  for (const PrgLesson& l : prm.Lessons.Items)
    if (const PrgLesson* old = before.Lessons.Find(l.LessonNo); old && old->PayLink != l.PayLink)
      changed[l.LessonName.Get()] = l.PayLink;
  if (changed.empty()) return;
  for (PrgLesson& l : prm.Lessons.Items)
    if (const auto it = changed.find(l.LessonName.Get()); it != changed.end()) l.PayLink = it->second;
  std::map<std::string, int> links = ReadSubjectLinks(io);
  for (const auto& [subject, link] : changed) links[subject] = link;
  WriteSubjectLinks(io, links);
}

void BuildFetProgram(const FetTimetable& t, const std::vector<std::string>& teacherNames,
                     const std::map<std::string, int>& links, TPrmObj& prm) {
  CheckShape(t);
  if (teacherNames.size() != t.teachers.size()) throw FetRefusal("FET öğretmenlerinin adları eksik.");
  const int days = static_cast<int>(t.days.size()), hours = static_cast<int>(t.hours.size());
  // Every table is rebuilt from scratch. Record numbers below are always the position plus one,
  // which the Find calls in the placing loop rely on.
  prm.Lessons.Clear();
  prm.Classes.Clear();
  prm.Rooms.Clear();
  prm.Teachers.Clear();
  prm.Commons.Clear();

  // Teacher numbers are FET positions plus one, the same mapping used for the commons' teacher
  // lists and the placement check.
  for (size_t i = 0; i < t.teachers.size(); ++i) {
    auto r = Zeroed<PrgTeacher>();
    r.PrgTeacherNo = static_cast<Integer>(i + 1);
    r.PrgName.Set(teacherNames[i]);
    prm.Teachers.Items.push_back(r);
  }
  // Classes: the students sets the activities name, in FET's order of its students list.
  std::vector<std::string> classes;
  // Sets used by any activity come first, in students-list order. Sets an activity names but the
  // list lacks follow, in order of first use. Sets no activity uses become no class.
  for (const std::string& set : t.studentSets)
    for (const FetActivity& a : t.activities)
      if (IndexIn(a.students, set) >= 0 && IndexIn(classes, set) < 0) classes.push_back(set);
  for (const FetActivity& a : t.activities)
    for (const std::string& set : a.students)
      if (IndexIn(classes, set) < 0) classes.push_back(set);
  CheckCount(classes.size(), "öğrenci grubu");
  for (size_t i = 0; i < classes.size(); ++i) {
    auto r = Zeroed<PrgClass>();
    r.ClassNo = static_cast<Integer>(i + 1);
    r.ClassName.Set(classes[i]);
    prm.Classes.Items.push_back(r);
  }
  // Rooms get numbers only; an activity's room number is its FET position plus one.
  for (size_t i = 0; i < t.rooms.size(); ++i) {
    auto r = Zeroed<PrgRoom>();
    r.RoomNo = static_cast<Integer>(i + 1);
    prm.Rooms.Items.push_back(r);
  }

  // Lessons by subject and students; commons by split activity (its sub-activities
  // share teachers, subject and students), else one per activity.
  std::map<std::string, int> lessonOf, commonOf;
  std::vector<int> commonOfActivity;
  // One lesson per subject and students list; its WeeklyHours is the sum of its activities'
  // durations.
  for (const FetActivity& a : t.activities) {
    const std::string lessonKey = a.subject + '\x1E' + Join(a.students);
    auto [lit, newLesson] = lessonOf.emplace(lessonKey, static_cast<int>(prm.Lessons.Items.size()) + 1);
    if (newLesson) {
      CheckCount(prm.Lessons.Items.size() + 1, "ders");
      auto l = Zeroed<PrgLesson>();
      l.LessonNo = lit->second;
      l.LessonName.Set(a.subject);
      l.LessonShort.Set(a.subject);
      // Looked up by the name as the record gives it back, the same form ReadSubjectLinks keys by.
      const auto link = links.find(l.LessonName.Get());
      l.PayLink = link != links.end() ? link->second : DefaultSubjectLink(a.subject);
      l.Listed = 1;
      prm.Lessons.Items.push_back(l);
    }
    prm.Lessons.Items[lit->second - 1].WeeklyHours += a.duration;

    // Split activities share a group id. So activities 11 and 12 of group 10, with equal teachers,
    // subject and students, both key "g10…" and form one common whose RequiredHours is the sum of
    // their durations. An ungrouped activity 12 keys "a12…".
    const std::string commonKey = (a.groupId ? "g" + std::to_string(a.groupId) : "a" + std::to_string(a.id)) + '\x1E' +
                                  Join(a.teachers) + '\x1E' + lessonKey;
    auto [cit, newCommon] = commonOf.emplace(commonKey, static_cast<int>(prm.Commons.Items.size()) + 1);
    if (newCommon) {
      CheckCount(prm.Commons.Items.size() + 1, "etkinlik");
      if (a.teachers.size() > static_cast<size_t>(kPrgMaxTeachers) || a.students.size() > static_cast<size_t>(kPrgMaxClasses))
        throw FetRefusal(std::to_string(a.id) + " numaralı etkinlikte çok fazla öğretmen ya da öğrenci grubu var (en çok " +
                         std::to_string(kPrgMaxTeachers) + " öğretmen, " + std::to_string(kPrgMaxClasses) + " grup).");
      auto c = Zeroed<PrgCommon>();
      c.CommonNo = cit->second;
      c.CommonLesson = lit->second;
      c.TeacherCount = static_cast<Byte>(a.teachers.size());
      // IndexIn cannot give -1 here: ReadFetTimetable refuses unknown teachers, and classes holds
      // every students set of every activity.
      for (size_t i = 0; i < a.teachers.size(); ++i) c.Teachers[i] = IndexIn(t.teachers, a.teachers[i]) + 1;
      c.ClassCount = static_cast<Byte>(a.students.size());
      for (size_t i = 0; i < a.students.size(); ++i) c.Classes[i] = IndexIn(classes, a.students[i]) + 1;
      // Each day the timetable uses is open from period 1 to its last hour; later days are closed
      // with 0.
      for (int d = 0; d < kPrgDays; ++d) {
        c.FirstPeriod[d] = d < days ? 1 : 0;
        c.LastPeriod[d] = d < days ? hours : 0;
      }
      prm.Commons.Items.push_back(c);
    }
    PrgCommon& c = prm.Commons.Items[cit->second - 1];
    c.RequiredHours += a.duration;
    // Only placed activities whose room FET lists add a room. Repeats are skipped, and rooms
    // beyond kPrgMaxRooms are dropped.
    if (const int room = IndexIn(t.rooms, a.room) + 1; room > 0 && a.day >= 0) {
      bool known = false;
      for (int i = 0; i < c.NumRooms(); ++i) known = known || c.Rooms[i] == room;
      if (!known && c.RoomCount < kPrgMaxRooms) c.Rooms[c.RoomCount++] = room;
    }
    commonOfActivity.push_back(cit->second);
  }
  // Indexes are rebuilt here because the Find calls in the placing loop below depend on them.
  prm.Lessons.RebuildIndex();
  prm.Classes.RebuildIndex();
  prm.Rooms.RebuildIndex();
  prm.Teachers.RebuildIndex();
  prm.Commons.RebuildIndex();

  // Every hour of a placed activity, placed as the program editor places one.
  for (size_t k = 0; k < t.activities.size(); ++k) {
    const FetActivity& a = t.activities[k];
    if (a.day < 0) continue;
    // An activity of duration 3 at hour index 2 fills periods 3, 4 and 5 of its day. Each of its
    // teachers' slots is checked first, and a teacher placed twice in one hour is refused.
    for (int q = 0; q < a.duration; ++q) {
      const int d = a.day + 1, p = a.hour + 1 + q;
      for (const std::string& name : a.teachers)
        if (prm.Teachers.Find(IndexIn(t.teachers, name) + 1)->Slots[d - 1][p - 1] != 0)
          throw FetRefusal("FET çizelgesi tutarsız: " + name + " aynı saatte iki etkinlikte (" + t.days[a.day] + ", " +
                           t.hours[a.hour + q] + ").");
      prm.Place(d, p, commonOfActivity[k]);
    }
  }
  // Runs after all placements, so TotalPlaced and Unplaced, which ImportFetTimetable reads,
  // include them.
  prm.Recompute();
}

// The error_code overload makes an unreadable folder count as no program instead of throwing.
bool AppliedProgramExists(const TIOObj& io, const std::string& name) {
  std::error_code ec;
  return fs::exists(io.TermFolder / (name + ".rar"), ec);
}

FetImportResult ImportFetTimetable(const TIOObj& io, const fs::path& folder, const std::string& name, bool replace) {
  // Every refusal up to BuildFetProgram comes before the staging folder is touched.
  if (const std::string err = ProgramNameError(name); !err.empty()) throw FetRefusal(err);
  if (!replace && AppliedProgramExists(io, name))
    throw FetRefusal("\"" + name + ".rar\" adlı uygulanan program zaten var.");
  const FetTimetable t = ReadFetTimetable(folder);
  const FetTeacherNames names = NameFetTeachers(t.teachers, io.Teachers);
  TPrmObj prm;
  BuildFetProgram(t, names.names, ReadSubjectLinks(io), prm);

  FetImportResult result;
  result.program = name + ".rar";
  result.teachers = prm.Teachers.Count();
  result.lessons = prm.Lessons.Count();
  for (const PrgTeacher& p : prm.Teachers.Items) result.teacherSlots += p.TotalPlaced;
  result.unplaced = prm.Unplaced();
  result.matched = names.matched;
  result.unmatched = names.unmatched;
  result.ambiguous = names.ambiguous;

  // Everything is checked: now the set is staged in a folder of its own under "tmp" (the
  // program in hand, which "tmp" holds, stays as it is) and packed from there. The staging
  // folder goes when the import ends, done or failed; one a killed import left is emptied first.
  const fs::path staging = io.TempFolder() / "fet";
  // The guard is built before the folder is cleared and created, so the staging folder is removed
  // on return and on any exception from here on.
  struct Staging {
    fs::path dir;
    ~Staging() {
      std::error_code ec;
      fs::remove_all(dir, ec);
    }
  } guard{staging};
  std::error_code ec;
  // Clears anything a killed import left. Errors are ignored, since the folder usually does not
  // exist.
  fs::remove_all(staging, ec);
  CreateFolderQuietly(io.TempFolder());
  CreateFolderQuietly(staging);
  prm.Folder = staging;
  prm.WriteAll();
  // The mark is what IsFetSet looks for; duty.prg is written empty.
  WriteFileAtomic(CaselessPath(prm.Folder, "option.prg"), kFetMark);
  WriteFileAtomic(CaselessPath(prm.Folder, "duty.prg"), std::string_view());
  SaveAppliedProgramFrom(io, staging, name);
  return result;
}

}  // namespace dersova
