#pragma once
// Replaces several files as one: either every file gets its new content or none does,
// also when the process is killed or the disk fails half-way.
//
//   TermCommit c(folder);          // the journal lives here; every file is below it
//   c.Add(folder / "a.fr2", bytes);  // written to a temporary file and flushed at once
//   c.Add(folder / "b.fr2", writer);
//   c.Commit();                    // journal, renames; on failure every file is as before
//
// A commit dropped without Commit() removes its temporary files and changes nothing.
// After a crash, RecoverCommits() at the next start finishes the renames when every new
// file is whole (roll forward), or puts the kept old files back (roll back).
//
// A file of which only some bytes change can instead be patched in place (Patch): the old
// and new bytes of its ranges go first into a flushed temporary file the journal names, and
// only then are written into the file; the next start writes them again (forward) or writes
// the old bytes back (back), which is the same whether the kill came before, during or after.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "store/FileIo.h"

namespace dersova {

namespace fs = std::filesystem;

inline constexpr const char* kCommitJournalName = "dersova-commit.journal";

class TermCommit {
 public:
  explicit TermCommit(fs::path root);
  ~TermCommit();
  TermCommit(const TermCommit&) = delete;
  TermCommit& operator=(const TermCommit&) = delete;

  // Writes the new content of target into a temporary file beside it and flushes it.
  // A target given twice keeps the last content. Throws IoError (nothing replaced).
  void Add(const fs::path& target, std::string_view bytes);
  void Add(const fs::path& target, const std::function<void(const BlockSink&)>& produce);
  // Appends bytes to target in the same commit, after cutting it to base bytes (its whole
  // part; 0 for a new file). Throws IoError (nothing changed).
  void Append(const fs::path& target, long long base, std::string_view bytes);
  // One range of a patched file: its bytes from offset, as they are (before) and as they
  // will be (after), of the same length.
  struct Range {
    long long offset = 0;
    std::string before, after;
  };
  // Writes the ranges into target in place in the same commit. target must still be the
  // file stamp describes when the commit is made, and no other process may map or read it
  // meanwhile (the caller holds the data root's exclusive lock). Throws IoError (nothing
  // changed).
  void Patch(const fs::path& target, const FileStamp& stamp, const std::vector<Range>& ranges);
  // The temporary file holding target's new content (empty when target was not added).
  fs::path PendingFile(const fs::path& target) const {
    for (const auto& e : entries_)
      if (e.target == target && !e.append && !e.patch) return e.temp;
    return {};
  }
  // Puts every added file in place. On failure every file is as before and IoError is
  // thrown; when even that cannot be done, the journal stays for the next start.
  void Commit();

 private:
  struct Entry {
    fs::path target, temp, kept;
    bool existed = false;
    long long size = 0;
    bool append = false;
    long long base = 0;
    bool patch = false;  // temp holds the ranges (PatchBytes); base is target's size
    FileStamp stamp;
  };
  void RollBack(size_t renamed) noexcept;
  void Discard() noexcept;

  fs::path root_;
  std::vector<Entry> entries_;
  bool done_ = false;
};

// What happened to an interrupted commit.
struct RecoveryNote {
  fs::path journal;
  bool forward = false;  // finished (true) or undone (false)
  std::string text;      // one Turkish line for the log
};

// Finishes or undoes every interrupted commit below root (its journal files), then removes
// the program's own temporary and kept files there (names from TempNameFor/KeptNameFor of
// processes no longer running). Call it only while no other process of the program writes.
std::vector<RecoveryNote> RecoverCommits(const fs::path& root);

}  // namespace dersova
