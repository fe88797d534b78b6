#pragma once
// The change history of the term's timesheets: which operation changed which hour counts
// of whose timesheet, when, by whom and on which machine. It lives beside the data files as
// its own file (gecmis.fr2), is only ever appended to, and each append is part of the same
// commit as the data it describes. It is local: backups do not carry it.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace dersova {

namespace fs = std::filesystem;

inline constexpr const char* kHistoryFileName = "gecmis.fr2";
// The file is kept below this size: before an append would pass it, the oldest records are
// dropped until at most half of it is left.
inline constexpr long long kHistoryLimit = 64LL * 1024 * 1024;

struct HistoryCell {
  int day = 0;   // term day 1..420
  int hour = 0;  // 1..18
  int def = 0;   // pay definition 1..30
  int oldCount = 0;
  int newCount = 0;
  bool operator==(const HistoryCell&) const = default;
};

struct HistoryTeacher {
  int No = 0;
  std::string Name;
  std::vector<HistoryCell> cells;  // in day, hour, definition order
};

struct HistoryRecord {
  long long time = 0;     // seconds since 1970
  int zoneOffset = 0;     // seconds east of UTC at that time
  std::string user, machine, source;
  std::vector<HistoryTeacher> teachers;
};

// A record of now, this user and this machine; teachers without cells are left out.
HistoryRecord MakeHistoryRecord(std::string source, std::vector<HistoryTeacher> teachers);
// "2026-12-13T21:05:03+03:00"
std::string HistoryTimeText(const HistoryRecord& r);

// The bytes of one record as it is appended to the file.
std::string EncodeHistoryRecord(const HistoryRecord& r);
// The file's first bytes.
std::string HistoryFileHeader();

// What a history file holds: its whole records, and where the whole part ends. A torn or
// damaged tail (a record cut short, a checksum that does not match) is left out.
struct HistoryFile {
  std::vector<HistoryRecord> records;
  std::vector<long long> ends;  // the file offset after each record
  long long validSize = 0;      // 0 for a missing file
  long long fileSize = 0;
  bool damagedTail() const { return fileSize > validSize; }
};
// Throws IoError when the file exists and cannot be read. A file of another kind counts as
// a damaged tail from its first byte on.
HistoryFile ReadHistoryFile(const fs::path& path);

// Where the whole part of a history file ends (0 for a missing file or one of another kind),
// without reading its records.
long long HistoryValidSize(const fs::path& path);

// How new records join the file: appended to its whole part, or (when the limit would be
// passed) a new file of the newest records that fit.
struct HistoryWrite {
  bool rewrite = false;
  bool damaged = false;    // the file has a tail (or is all) that is no whole record: kept aside first
  long long baseSize = 0;  // append: the file is cut to this size first (its whole part)
  std::string bytes;       // append: the new records (with the header for a new file); rewrite: the file
};
HistoryWrite PlanHistoryWrite(const fs::path& path, const std::vector<HistoryRecord>& add,
                              long long limit = kHistoryLimit);

// One teacher's part of a record, with only the cells a query asked for.
struct HistoryRow {
  const HistoryRecord* record = nullptr;
  const HistoryTeacher* teacher = nullptr;
  std::vector<HistoryCell> cells;
};
// The rows of records (oldest first) for teacher No (0: every teacher) whose cells fall on
// days firstDay..lastDay, made at or after since (seconds since 1970; 0: any time).
std::vector<HistoryRow> QueryHistory(const std::vector<HistoryRecord>& records, int teacher, int firstDay,
                                     int lastDay, long long since);

class TermCommit;
// Joins records to the history file as part of commit (nothing for none). A damaged tail is
// first kept aside (<name>.hasarli-<date>) and then cut off; returns a line for the log then.
std::string AddHistoryToCommit(TermCommit& commit, const fs::path& file, const std::vector<HistoryRecord>& add,
                               int today, long long limit = kHistoryLimit);

// The cells in which two teacher records differ (hour counts only).
std::vector<HistoryCell> DiffTeacherHours(const void* before, const void* after);
// Teachers of two teacher files (whole records, matched by No) whose hour counts differ; a
// teacher on one side only counts against an empty timesheet.
std::vector<HistoryTeacher> DiffTeacherFiles(std::string_view before, std::string_view after);

// The same for two teacher files on disk (a missing one is empty), read through mappings.
std::vector<HistoryTeacher> DiffTeacherFilesAt(const fs::path& before, const fs::path& after);

}  // namespace dersova
