#include "store/ProgCopy.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <string>
#include <vector>

#include "store/FileIo.h"

namespace dersova {

namespace {

// Which records of another term's file are a teacher the open term has already. The
// name rule is for a person who is in the open term before the copy: each of its
// teachers stands for at most one record, a record whose identity number differs from
// it (both filled) is another person, and records of one name within the file are
// different people. A record with the same identity number is paired first, so a
// record without one cannot take its place.
std::vector<bool> SamePeople(const TeacherList& list, const std::vector<TeacherList::Ptr>& read) {
  std::unordered_map<std::string, std::vector<const TeacherType*>> byName;
  for (const auto& t : list) byName[std::string(t->Name.Raw())].push_back(t.get());
  std::vector<bool> same(read.size(), false);
  std::unordered_set<const TeacherType*> claimed;
  auto pair = [&](bool sameIdOnly) {
    for (size_t i = 0; i < read.size(); ++i) {
      if (same[i]) continue;
      const auto it = byName.find(std::string(read[i]->Name.Raw()));
      if (it == byName.end()) continue;
      const std::string_view id = read[i]->Id.Raw();
      for (const TeacherType* t : it->second) {
        if (claimed.count(t)) continue;
        const bool bothFilled = !id.empty() && !t->Id.Raw().empty();
        if (sameIdOnly ? !(bothFilled && id == t->Id.Raw()) : (bothFilled && id != t->Id.Raw())) continue;
        claimed.insert(t);
        same[i] = true;
        break;
      }
    }
  };
  pair(true);
  pair(false);
  return same;
}

}  // namespace

void ClearAllTimesheets(TIOObj& io) {
  for (auto& t : io.Teachers) std::memset(t->Dy, 0, sizeof t->Dy);
}

std::string TeacherListFullText(int inList, int toAdd) {
  return "Öğretmen listesi dolu: listede " + std::to_string(inList) + " öğretmen var, " + std::to_string(toAdd) +
         " öğretmen daha eklenemez (en fazla " + std::to_string(kMaxRecords) + "). Hiçbir öğretmen eklenmedi.";
}

ImportTeachersResult ImportTeachers(TIOObj& io, const fs::path& folder, bool timesheets) {
  ImportTeachersResult r;
  // The whole file is read before the list changes, so a read error or a full list
  // leaves the open term as it was.
  std::vector<TeacherList::Ptr> read;
  std::shared_ptr<void> region;
  if (timesheets) {
    TeacherList::Ptr pending;
    r.opened = ReadRecords(
        folder / "teacher.fr2", sizeof(TeacherType),
        [&]() -> void* {
          if (!pending) pending = std::make_unique_for_overwrite<TeacherType>();
          return pending.get();
        },
        [&]() { read.push_back(std::move(pending)); });
  } else {
    // The timesheets (Dy) stay zero in fresh memory: their 265 KB a record are neither read nor cleared.
    r.opened = ReadRecordsLeavingOut(folder / "teacher.fr2", sizeof(TeacherType), offsetof(TeacherType, Dy),
                                     offsetof(TeacherType, Dy) + sizeof(TeacherType::Dy), region,
                                     [&](void* t) { read.push_back(TeacherList::Unowned(static_cast<TeacherType*>(t))); });
  }
  if (!r.opened) return r;

  const std::vector<bool> skip = SamePeople(io.Teachers, read);
  std::vector<TeacherList::Ptr> take;
  for (size_t i = 0; i < read.size(); ++i) {
    if (skip[i]) {
      ++r.sameName;
      continue;
    }
    take.push_back(std::move(read[i]));
  }
  const int before = io.Teachers.Count();
  if (before + static_cast<int>(take.size()) > kMaxRecords)
    throw ListFullError(TeacherListFullText(before, static_cast<int>(take.size())));

  // Numbers: a copied teacher keeps its own unless another teacher has it (or it is
  // out of range in a damaged file); then it gets the lowest free one. Own numbers are
  // placed first, so a renumbered teacher never takes a number a later one brings.
  std::vector<bool> used(kMaxRecords + 1, false);
  for (const auto& t : io.Teachers)
    if (t->No >= 1 && t->No <= kMaxRecords) used[t->No] = true;
  std::vector<TeacherType*> needNo;
  for (auto& t : take) {
    if (t->No >= 1 && t->No <= kMaxRecords && !used[t->No])
      used[t->No] = true;
    else
      needNo.push_back(t.get());
  }
  int next = 1;
  for (TeacherType* t : needNo) {
    while (used[next]) ++next;  // fits: the count check above leaves a free number for each
    t->No = next;
    used[next] = true;
    ++r.renumbered;
  }
  for (auto& t : take) {
    io.Teachers.AppendLoaded(std::move(t));
    ++r.added;
  }
  if (region && r.added > 0) io.Teachers.KeepMapping(std::move(region));
  // Positions follow the list order: a source file whose positions repeat or leave
  // gaps would otherwise give two teachers one place in the order.
  io.Teachers.Renumber();
  io.Teachers.RebuildIndex();
  return r;
}

ImportOptionsResult ImportOptions(TIOObj& io, const fs::path& folder) {
  // Only the first record counts; whatever follows it is read into scratch.
  std::string buf(sizeof(OptionRecord), '\0'), rest(sizeof(OptionRecord), '\0');
  bool got = false;
  const bool opened = ReadRecords(
      folder / "option.fr2", sizeof(OptionRecord), [&]() -> void* { return got ? rest.data() : buf.data(); },
      [&]() { got = true; });
  if (!opened) return ImportOptionsResult::NoFile;
  if (!got) return ImportOptionsResult::TooShort;
  std::memcpy(&io.Options, buf.data(), sizeof(OptionRecord));
  io.SaveOptions();
  return ImportOptionsResult::Copied;
}

std::string ImportOptionsMessage(ImportOptionsResult r, const fs::path& folder) {
  if (r != ImportOptionsResult::TooShort) return {};
  return "\"" + (folder / "option.fr2").string() +
         "\" dosyası eksik ya da bozuk olduğu için ayarlar kopyalanmadı; açık dönemin ayarları olduğu gibi kaldı.";
}

}  // namespace dersova
