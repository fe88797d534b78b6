/*
 * Finds a FET export in a folder and reads its two XML files into a FetTimetable. FindFetTimetable
 * settles the one folder holding a data file, looking in the given folder and otherwise in each
 * subfolder of "timetables". ReadFetTimetable takes the name prefix from that data file and loads
 * it together with the activities file of the same prefix. It reads days, hours, teachers, rooms,
 * students sets and active activities from the data file, then sets each activity's day, hour and
 * room from the activities file. Malformed or inconsistent input is refused with a FetRefusal
 * naming the file or activity.
 */
#include "schedule/FetTimetable.h"

#include <pugixml.hpp>

#include <algorithm>
#include <map>

namespace dersova {

namespace {

constexpr const char* kDataSuffix = "_data_and_timetable.fet";
constexpr const char* kActivitiesSuffix = "_activities.xml";

// The name must be strictly longer than the suffix, so a file named only the suffix is not taken
// and the prefix is never empty.
bool EndsWith(const std::string& s, const std::string& end) {
  return s.size() > end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// Collects direct regular files with the data suffix. A directory error ends the scan, keeping
// what was found so far.
std::vector<fs::path> DataFilesIn(const fs::path& folder) {
  std::vector<fs::path> found;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec) && EndsWith(it->path().filename().string(), kDataSuffix)) found.push_back(it->path());
  return found;
}

// Turkish message for a pugixml parse status; any status not listed gets a generic one.
const char* ParseErrorText(pugi::xml_parse_status s) {
  switch (s) {
    case pugi::status_file_not_found: return "dosya bulunamadı";
    case pugi::status_io_error: return "dosya okunamadı";
    case pugi::status_out_of_memory: return "bellek yetmedi";
    case pugi::status_unrecognized_tag: return "tanınmayan etiket";
    case pugi::status_bad_pi: return "bozuk işleme yönergesi";
    case pugi::status_bad_comment: return "bozuk açıklama";
    case pugi::status_bad_cdata: return "bozuk CDATA bölümü";
    case pugi::status_bad_doctype: return "bozuk belge türü bildirimi";
    case pugi::status_bad_pcdata: return "bozuk metin";
    case pugi::status_bad_start_element: return "bozuk açılış etiketi";
    case pugi::status_bad_attribute: return "bozuk öznitelik";
    case pugi::status_bad_end_element: return "bozuk kapanış etiketi";
    case pugi::status_end_element_mismatch: return "kapanış etiketi açılış etiketiyle uyuşmuyor";
    case pugi::status_no_document_element: return "belge boş, kök öğesi yok";
    default: return "okunamadı";
  }
}

// Checks in three steps: existence first, so a missing file gets its own message; then parsing,
// reported with the byte offset; then the root element name, so well-formed XML of another kind is
// refused too.
void Load(pugi::xml_document& doc, const fs::path& file, const char* root) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec))
    throw FetRefusal("FET çizelgesinin dosyası eksik: " + file.filename().string());
  const pugi::xml_parse_result r = doc.load_file(file.c_str());
  if (!r)
    throw FetRefusal("FET dosyası bozuk: " + file.filename().string() + " (" + std::to_string(r.offset) +
                     ". baytta " + ParseErrorText(r.status) + ").");
  if (std::string(doc.document_element().name()) != root)
    throw FetRefusal("Bu bir FET dosyası değil: " + file.filename().string() + " (kök öğesi <" + root +
                     "> olmalı).");
}

std::string Text(const pugi::xml_node& n) { return n.text().as_string(); }

// Days and hours: <Day><Name>..</Name></Day> (FET 6), or bare <Name> elements (older files).
std::vector<std::string> Names(const pugi::xml_node& list, const char* item) {
  std::vector<std::string> out;
  for (const pugi::xml_node n : list.children(item)) out.push_back(Text(n.child("Name")));
  // The fallback to bare Name children runs only when no item element was found.
  if (out.empty())
    for (const pugi::xml_node n : list.children("Name")) out.push_back(Text(n));
  return out;
}

// Accepts 1 to 9 ASCII digits, which keeps std::stoi within int. A sign, a space or empty text is
// refused with the activity id in the message.
int Number(const pugi::xml_node& n, const std::string& what, int id) {
  const std::string s = Text(n);
  const bool digits = !s.empty() && s.size() <= 9 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (!digits)
    throw FetRefusal("FET dosyası bozuk: " + std::to_string(id) + " numaralı etkinliğin " + what + " değeri geçersiz (\"" +
                     s + "\").");
  return std::stoi(s);
}

int IndexOf(const std::vector<std::string>& list, const std::string& s) {
  const auto it = std::find(list.begin(), list.end(), s);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

}  // namespace

// The folder itself is searched first. Only if it has no data file are the direct subfolders of
// "timetables" searched, one level deep. Zero finds are refused, and several are refused too,
// listed in sorted order.
fs::path FindFetTimetable(const fs::path& folder) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) throw FetRefusal("Klasör bulunamadı: " + folder.string());
  std::vector<fs::path> found = DataFilesIn(folder);
  if (found.empty())
    for (fs::directory_iterator it(folder / "timetables", ec), end; !ec && it != end; it.increment(ec))
      if (it->is_directory(ec))
        for (const fs::path& p : DataFilesIn(it->path())) found.push_back(p);
  if (found.empty())
    throw FetRefusal("Bu klasörde FET çizelgesi yok (\"..." + std::string(kDataSuffix) +
                     "\" dosyası bulunamadı): " + folder.string());
  if (found.size() > 1) {
    std::sort(found.begin(), found.end());
    std::string names;
    for (const fs::path& p : found) names += "\n  " + p.string();
    throw FetRefusal("Bu klasörde birden çok FET çizelgesi var; birinin klasörünü seçin:" + names);
  }
  return found[0].parent_path();
}

FetTimetable ReadFetTimetable(const fs::path& folder) {
  const fs::path dir = FindFetTimetable(folder);
  std::string dataName;
  // FindFetTimetable has ensured exactly one data file here, so the loop leaves its name.
  for (const fs::path& p : DataFilesIn(dir)) dataName = p.filename().string();
  FetTimetable t;
  // The prefix also names the activities file; for example, "okul" comes from
  // "okul_data_and_timetable.fet".
  t.name = dataName.substr(0, dataName.size() - std::string(kDataSuffix).size());

  pugi::xml_document data, placed;
  Load(data, dir / dataName, "fet");
  Load(placed, dir / (t.name + kActivitiesSuffix), "Activities_Timetable");
  const pugi::xml_node fet = data.document_element();

  t.days = Names(fet.child("Days_List"), "Day");
  t.hours = Names(fet.child("Hours_List"), "Hour");
  for (const pugi::xml_node n : fet.child("Teachers_List").children("Teacher")) t.teachers.push_back(Text(n.child("Name")));
  for (const pugi::xml_node n : fet.child("Rooms_List").children("Room")) t.rooms.push_back(Text(n.child("Name")));
  // Students sets in FET's own order: each year, then its groups, each followed by its subgroups.
  for (const pugi::xml_node y : fet.child("Students_List").children("Year")) {
    t.studentSets.push_back(Text(y.child("Name")));
    for (const pugi::xml_node g : y.children("Group")) {
      t.studentSets.push_back(Text(g.child("Name")));
      for (const pugi::xml_node s : g.children("Subgroup")) t.studentSets.push_back(Text(s.child("Name")));
    }
  }

  // Maps an activity id to its index in t.activities, so the placement file can reach an activity
  // by its id.
  std::map<int, size_t> byId;
  for (const pugi::xml_node a : fet.child("Activities_List").children("Activity")) {
    if (std::string(a.child_value("Active")) == "false") continue;  // FET does not place those
    FetActivity act;
    // The id is not yet known while it is being read, so its error message shows 0.
    act.id = Number(a.child("Id"), "Id", 0);
    act.groupId = a.child("Activity_Group_Id") ? Number(a.child("Activity_Group_Id"), "Activity_Group_Id", act.id) : 0;
    act.duration = Number(a.child("Duration"), "Duration", act.id);
    act.subject = Text(a.child("Subject"));
    for (const pugi::xml_node n : a.children("Teacher")) act.teachers.push_back(Text(n));
    for (const pugi::xml_node n : a.children("Students")) act.students.push_back(Text(n));
    for (const std::string& name : act.teachers)
      if (IndexOf(t.teachers, name) < 0)
        throw FetRefusal("FET dosyası bozuk: " + std::to_string(act.id) + " numaralı etkinliğin öğretmeni \"" + name +
                         "\" öğretmen listesinde yok.");
    if (byId.count(act.id))
      throw FetRefusal("FET dosyası bozuk: " + std::to_string(act.id) + " numaralı etkinlik iki kez var.");
    byId[act.id] = t.activities.size();
    t.activities.push_back(std::move(act));
  }

  // Entries whose id is not in byId are skipped, and an entry with neither day nor hour leaves its
  // activity unplaced.
  for (const pugi::xml_node p : placed.document_element().children("Activity")) {
    const int id = Number(p.child("Id"), "Id", 0);
    const auto it = byId.find(id);
    if (it == byId.end()) continue;  // an inactive activity
    FetActivity& act = t.activities[it->second];
    const std::string day = Text(p.child("Day")), hour = Text(p.child("Hour"));
    if (day.empty() && hour.empty()) continue;  // left unplaced by FET
    act.day = IndexOf(t.days, day);
    act.hour = IndexOf(t.hours, hour);
    if (act.day < 0 || act.hour < 0)
      throw FetRefusal("FET çizelgesi verilerle uyuşmuyor: " + std::to_string(id) + " numaralı etkinliğin günü (\"" +
                       day + "\") ya da saati (\"" + hour + "\") tanımlı değil.");
    // The activity must fit within its day. With 8 hours, hour index 6 and duration 3 gives 9 > 8
    // and is refused; a duration of 0 is refused too.
    if (act.duration < 1 || act.hour + act.duration > static_cast<int>(t.hours.size()))
      throw FetRefusal("FET çizelgesi verilerle uyuşmuyor: " + std::to_string(id) +
                       " numaralı etkinlik günün son saatinden taşıyor.");
    // The room name is kept as text; BuildFetProgram maps it to a number.
    act.room = Text(p.child("Room"));
  }
  return t;
}

}  // namespace dersova
