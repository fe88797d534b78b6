#include "store/ProgCopy.h"

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "store/FileIo.h"

namespace dersova {

void ClearAllTimesheets(TIOObj& io) {
  for (auto& t : io.Teachers) std::memset(t->Dy, 0, sizeof t->Dy);
}

ImportTeachersResult ImportTeachers(TIOObj& io, const fs::path& folder) {
  ImportTeachersResult r;
  // The whole file is read before the list changes, so a read error or a full list
  // leaves the open term as it was.
  std::vector<std::unique_ptr<TeacherType>> read;
  std::unique_ptr<TeacherType> pending;
  r.opened = ReadRecords(
      folder / "teacher.fr2", sizeof(TeacherType),
      [&]() -> void* {
        if (!pending) pending = std::make_unique_for_overwrite<TeacherType>();
        return pending.get();
      },
      [&]() { read.push_back(std::move(pending)); });
  if (!r.opened) return r;

  std::set<std::string, std::less<>> names;
  for (const auto& t : io.Teachers) names.emplace(t->Name.Raw());
  std::vector<std::unique_ptr<TeacherType>> take;
  for (auto& t : read) {
    // A name seen earlier in the same file counts as in the list, as it will be.
    if (!names.emplace(t->Name.Raw()).second) {
      ++r.sameName;
      continue;
    }
    take.push_back(std::move(t));
  }
  const int before = io.Teachers.Count();
  if (before + static_cast<int>(take.size()) > kMaxRecords)
    throw ListFullError("Öğretmen listesi dolu: listede " + std::to_string(before) + " öğretmen var, " +
                        std::to_string(take.size()) + " öğretmen daha eklenemez (en fazla " +
                        std::to_string(kMaxRecords) + "). Hiçbir öğretmen eklenmedi.");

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
  // Into an empty term (the normal case) records keep their position numbers; after
  // teachers that are there already they are numbered on from the end of the list.
  int pos = before;
  for (auto& t : take) {
    if (before > 0) t->RecNo = ++pos;
    io.Teachers.AppendLoaded(std::move(t));
    ++r.added;
  }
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
