#pragma once
// In-memory list of the records of one list file: records in file order, an index
// of 2000 slots by No, and the count. Records sit behind unique_ptr so sorts move
// pointers, not 282 KB teacher records.
#include <algorithm>
#include <array>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "store/FileIo.h"
#include "store/Records.h"

namespace dersova {

// Raised when a list already holds a record for every number 1..2000.
class ListFullError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline Integer& KeyOf(ProgType& r) { return r.No; }
inline Integer& KeyOf(MonthType& r) { return r.No; }
inline Integer& KeyOf(TeacherType& r) { return r.No; }
inline Integer& KeyOf(HolType& r) { return r.no; }
inline Integer& KeyOf(MacroRecord& r) { return r.No; }
inline Integer& PosOf(ProgType& r) { return r.RecNo; }
inline Integer& PosOf(MonthType& r) { return r.RecNo; }
inline Integer& PosOf(TeacherType& r) { return r.RecNo; }
inline Integer& PosOf(HolType& r) { return r.rec_no; }

// Records the list owns are deleted with it; records in a mapped file are not.
template <typename T>
struct RecordDeleter {
  bool owned = true;
  RecordDeleter() = default;
  RecordDeleter(std::default_delete<T>) {}  // so a std::unique_ptr<T> becomes a list's record
  explicit RecordDeleter(bool owns) : owned(owns) {}
  void operator()(T* p) const {
    if (owned) delete p;
  }
};

template <typename T>
class RecordList {
 public:
  using Ptr = std::unique_ptr<T, RecordDeleter<T>>;

  int Count() const { return static_cast<int>(items_.size()); }
  bool Empty() const { return items_.empty(); }
  T& operator[](int i) { return *items_[i]; }  // 0-based position in list order
  const T& operator[](int i) const { return *items_[i]; }
  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

  // Empties the list. The records' memory is kept as spares for the next load, since
  // the term is reloaded on every activation and 2000 teachers are 564 MB to fault in again.
  void Clear() {
    for (auto& p : items_)
      if (p.get_deleter().owned) spare_.push_back(std::move(p));
    items_.clear();
    index_.fill(nullptr);
    mappings_.clear();
    file_ = RecordMapping{};
  }
  // Memory for the next record to be read (contents undefined).
  Ptr TakeSpare() {
    if (spare_.empty()) return std::make_unique_for_overwrite<T>();
    Ptr p = std::move(spare_.back());
    spare_.pop_back();
    return p;
  }
  // Frees the spares a load did not need.
  void DropSpares() { spare_.clear(); spare_.shrink_to_fit(); }

  // Record with key No, or nullptr; a stale slot is never returned.
  T* Find(int no) {
    if (no < 1 || no > kMaxRecords) return nullptr;
    T* r = index_[no - 1];
    return (r && KeyOf(*r) == no) ? r : nullptr;
  }
  const T* Find(int no) const { return const_cast<RecordList*>(this)->Find(no); }
  bool Contains(int no) const { return Find(no) != nullptr; }

  void RebuildIndex() {
    index_.fill(nullptr);
    for (auto& p : items_) {
      const int no = KeyOf(*p);
      // Keys outside 1..2000 come only from damaged files; keep the record, skip the slot.
      if (no >= 1 && no <= kMaxRecords && index_[no - 1] == nullptr) index_[no - 1] = p.get();
    }
  }

  // Lowest number 1..2000 no record uses; 0 when the list is full.
  int FirstFreeNo() const {
    std::array<bool, kMaxRecords + 1> used{};
    for (const auto& p : items_) {
      const int no = KeyOf(*p);
      if (no >= 1 && no <= kMaxRecords) used[no] = true;
    }
    for (int k = 1; k <= kMaxRecords; ++k)
      if (!used[k]) return k;
    return 0;
  }

  // Appends a record read from a file, as it is.
  T& AppendLoaded(Ptr p) {
    items_.push_back(std::move(p));
    return *items_.back();
  }

  // A record the list does not own: it lives in a mapping the list keeps (KeepMapping).
  static Ptr Unowned(T* p) { return Ptr(p, RecordDeleter<T>(false)); }
  // Appends a record that lives in a mapped file (MapRecords); mapping stays with the list
  // until it is cleared or gone.
  T& AppendMapped(T* p) { return AppendLoaded(Unowned(p)); }
  void KeepMapping(std::shared_ptr<void> mapping) { mappings_.push_back(std::move(mapping)); }
  // The list file the records were mapped from (MapRecords); one per list.
  void KeepFileMapping(RecordMapping mapping) {
    mappings_.push_back(mapping.memory);
    file_ = std::move(mapping);
  }
  // The file mapping, or nullptr when the list was not mapped from a file with records.
  RecordMapping* FileMapping() { return file_.base ? &file_ : nullptr; }
  const RecordMapping* FileMapping() const { return file_.base ? &file_ : nullptr; }
  // Every record is the mapped file's record at its own place: nothing was added, taken out
  // or moved since the mapping (a record's bytes may have been written: WrittenPages says).
  bool InFileOrder() const {
    if (!file_.base || items_.size() != file_.count) return false;
    for (size_t i = 0; i < items_.size(); ++i)
      if (reinterpret_cast<const char*>(items_[i].get()) != file_.base + i * file_.recordSize) return false;
    return true;
  }

  // Appends a copy, then rebuilds the index. Refuses a full list or a key in use,
  // so that a number is never given twice.
  T& AddRecord(const T& r) {
    T copy = r;
    return AddOwned(std::make_unique<T>(copy));
  }
  T& AddOwned(Ptr p) {
    const int no = KeyOf(*p);
    if (Count() >= kMaxRecords || no < 1 || no > kMaxRecords)
      throw ListFullError("Liste dolu: en fazla 2000 kayıt tutulabilir.");
    if (Contains(no)) throw ListFullError("Kayıt numarası zaten kullanılıyor: " + std::to_string(no));
    items_.push_back(std::move(p));
    RebuildIndex();
    return *items_.back();
  }

  // Takes the record with key No out (nothing when absent), renumbers positions 1..n.
  void DeleteRecord(int no) {
    auto it = std::find_if(items_.begin(), items_.end(),
                           [no](const Ptr& p) { return KeyOf(*p) == no; });
    if (it != items_.end()) items_.erase(it);
    Renumber();
    RebuildIndex();
  }

  void Renumber() {
    int n = 0;
    for (auto& p : items_) PosOf(*p) = ++n;
  }

  // Stable sort by a "greater than" relation: the exchange sort of adjacent pairs
  // swaps only strictly greater pairs, which is exactly a stable sort.
  template <typename Greater>
  void SortStable(Greater greater) {
    std::stable_sort(items_.begin(), items_.end(),
                     [&](const Ptr& a, const Ptr& b) { return greater(*b, *a); });
    Renumber();
    RebuildIndex();
  }

  std::vector<Ptr>& Items() { return items_; }

 private:
  std::vector<std::shared_ptr<void>> mappings_;  // first: it outlives the records in it
  std::vector<Ptr> items_;
  std::vector<Ptr> spare_;
  std::array<T*, kMaxRecords> index_{};
  RecordMapping file_;
};

}  // namespace dersova
