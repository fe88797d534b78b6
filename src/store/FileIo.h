#pragma once
// Whole-file helpers of the data store. Saves are atomic: a temporary file in the
// same folder is written, flushed and renamed over the old one, so a crash leaves
// either the old or the new file, never a torn one.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/IoError.h"

namespace dersova {

namespace fs = std::filesystem;

// Gives the writer a sink of byte blocks; throws IoError and leaves the old file as it was.
using BlockSink = std::function<void(const void* data, size_t size)>;
void WriteFileAtomic(const fs::path& path, const std::function<void(const BlockSink&)>& produce);
void WriteFileAtomic(const fs::path& path, std::string_view bytes);
// As above; check(temporary file) runs after the new file is flushed and before it takes
// the old one's place: when it throws, the new file is deleted and the old one stays.
void WriteFileAtomic(const fs::path& path, const std::function<void(const BlockSink&)>& produce,
                     const std::function<void(const fs::path& written)>& check);

// As above for a file written where no start-up cleaning reaches (an archive in any
// folder): the new file has no name until it is whole and checked (O_TMPFILE, then linked
// into place), so a process killed meanwhile leaves nothing beside it; check gets a path
// that reads it. Where the file system has no unnamed files, a named temporary file as
// above; those that killed runs left beside the file (TempNameFor names with the file's
// extension, of processes that are gone) are removed first.
void WriteFileAtomicUnnamed(const fs::path& path, const std::function<void(const BlockSink&)>& produce,
                            const std::function<void(const fs::path& written)>& check);

// Reads a whole file; throws IoError when it cannot be opened or read.
std::string ReadWholeFile(const fs::path& path);

// Opens a file for reading only when it is a regular file: a FIFO, a device or a folder in
// its place (or a link to one) would hang or never end, so it throws IoError naming the
// path. Returns -1 with errno set when the file cannot be opened at all (ENOENT ...).
int OpenRegularForReading(const fs::path& path);

// Reads fixed-size records one after another until end of file, calling take(buffer)
// for every complete record; a trailing partial record is ignored. Returns false
// when the file could not be opened (ENOENT and friends), throws on read errors.
// alloc() gives the buffer the next record is read into (so records land in their
// final place without a copy).
bool ReadRecords(const fs::path& path, size_t recordSize, const std::function<void*()>& alloc,
                 const std::function<void()>& take);

// A file as stat sees it: a file replaced by a rename has another inode, one written in
// place another change time (which no program can set back), one linked elsewhere
// (KeepDamagedFile) another link count.
struct FileStamp {
  unsigned long long dev = 0, ino = 0, links = 0;
  long long size = -1, mtimeNs = 0, ctimeNs = 0;
  bool operator==(const FileStamp&) const = default;
};
// nullopt when the file cannot be stat'ed (missing).
std::optional<FileStamp> StampOf(const fs::path& path);

// A list file mapped copy-on-write (MapRecords): count records of recordSize from base, as
// the file stood when mapped (stamp).
struct RecordMapping {
  std::shared_ptr<void> memory;  // unmapped when the last holder lets go
  char* base = nullptr;
  size_t count = 0;
  size_t recordSize = 0;
  FileStamp stamp;
  // The process's shared flock on the mapped file (a descriptor of it), while it maps it: no
  // other process of the program patches the file in place meanwhile. -1: none.
  std::shared_ptr<void> hold;
  int holdFd = -1;
  size_t Length() const { return count * recordSize; }
};

// The whole records of a file mapped copy-on-write, for a process that reads most records
// only in part: their pages come from the page cache when first touched, instead of fresh
// memory cleared and then overwritten by a read, and a change stays in this process. The
// program only ever replaces data files by renaming or, holding the data root's lock, by
// writing records in place that no mapping of another process can see; a file cut short by
// someone else, or a page the disk or share cannot give any more, raises SIGBUS (dersova-cli
// reports it and stops; the window's guard, GuardMappedPages, gives a zero page instead).
// Calls take(record) for every complete record; mapping describes the memory (no base for a
// file without whole records; the stamp is there also then). Returns false when the file could not be opened (ENOENT ...).
bool MapRecords(const fs::path& path, size_t recordSize, RecordMapping& mapping,
                const std::function<void(void*)>& take);

// Maps path over mapping's own addresses (the records stay where they are) when the file
// holds exactly mapping's records, which the caller has just written from them: the pages
// are the file's again, unwritten, and the old file's pages are let go. Returns false (and
// changes nothing) when the file does not fit.
bool RemapOver(RecordMapping& mapping, const fs::path& path);

// Lets go of the mapping's pages this process has not written: they stay in the page cache
// and come back from the file when next touched. A read maps the pages around it too (the
// kernel's fault-around), so a load that reads one field of every record would otherwise
// hold a sixteenth of the file. Pages written, or all when WrittenPages cannot tell, stay.
void ReleaseCleanPages(const RecordMapping& mapping);

// In a process that cannot stop on SIGBUS (the window): a page of a mapping MapRecords made
// that can no longer be read becomes a zero page and is counted, instead of ending the
// process. Other SIGBUS stay fatal.
void GuardMappedPages();
// How many mapped pages were lost so far in this process.
unsigned long MappedPagesLost();

// Which pages of [base, base + length) (base page-aligned, inside a private mapping) this
// process has written since they were mapped: a written page is the process's own anonymous
// copy, which /proc/self/pagemap tells apart from the file's page; a page never touched, or
// one only read, is not written. One flag per page; std::nullopt when the kernel does not
// say (no /proc), and then every page must be taken as written.
std::optional<std::vector<bool>> WrittenPages(const void* base, size_t length);
size_t PageSize();

// Reads up to size bytes from fd (at offset, or where it stands when offset < 0); fewer only
// at end of file. Throws IoError naming path on a read error.
size_t ReadSome(int fd, void* buf, size_t size, const fs::path& path, long long offset = -1);

// Reads the whole records of a file into fresh memory, leaving out bytes [skipFrom, skipTo)
// of each, which stay zero and are never touched: a part the caller would clear costs
// neither the read nor the memory. Calls take(record) for every record; region holds the
// memory. A file cut short meanwhile ends at its last whole record. Returns false when the
// file could not be opened (ENOENT and friends).
bool ReadRecordsLeavingOut(const fs::path& path, size_t recordSize, size_t skipFrom, size_t skipTo,
                           std::shared_ptr<void>& region, const std::function<void(void*)>& take);

// Who may read what the program writes: every data file, archive, backup, cache, lock and log
// holds teachers' identity numbers. The owner only (files 0600, folders 0700); the owner and
// the folder's group (0660, 0770) when the folder it lies in is group-writable but not
// world-writable, a folder shared with a group on purpose. Never others, whatever the umask.

// Opens path for writing with O_CREAT and O_CLOEXEC added to flags (O_WRONLY or O_RDWR, with
// O_EXCL, O_APPEND, O_NOFOLLOW ... as needed) with that mode; an existing file of this user
// is tightened to it (a file an older version made 0644). Every file the program makes is
// opened here. Returns -1 with errno set when it cannot be opened.
int OpenPrivateFile(const fs::path& path, int flags);
// The same mode for a file opened otherwise (an unnamed file of folder).
void MakeOpenedFilePrivate(int fd, const fs::path& folder);

// Creates one folder level with that mode; an existing folder of this user loses what others
// may do in it, and what the group may unless it is shared. Failures are ignored, as the
// following file operations report them.
void CreateFolderQuietly(const fs::path& dir);
// Creates the missing levels of dir, each as CreateFolderQuietly makes one; levels that
// exist are left as they are. False (ec set) when dir is not a folder afterwards.
bool CreateFolders(const fs::path& dir, std::error_code& ec);

// The name of a new temporary file beside path: path + ".tmp<pid>_<n>_<r>". Every file the
// program writes first goes under such a name, so leftovers of a crash are recognisable.
std::string TempNameFor(const fs::path& path);
// The same shape with "old" for the copy of a file a commit keeps until it is done.
std::string KeptNameFor(const fs::path& path);
// True for a name TempNameFor or KeptNameFor makes; pid receives the process that made it.
bool IsLeftoverName(const std::string& fileName, long* pid = nullptr);

// Flushes a folder's entries (renames, removals) to the disk; failures are ignored.
void SyncFolder(const fs::path& dir);

// Test hook: called after every write, flush and rename of a save with the step's name
// ("write", "flush", "rename", ...) and the file; a test throws from it (a disk error) or
// ends the process (a crash) at a chosen step. Empty in the program.
using WriteFaultHook = std::function<void(std::string_view step, const fs::path& path)>;
void SetWriteFaultHook(WriteFaultHook hook);
void WriteFaultPoint(std::string_view step, const fs::path& path);

}  // namespace dersova
