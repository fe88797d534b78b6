#pragma once
// Reading a workbook in a child process: a reader that crashes, hangs or runs away with
// memory on a damaged file (libfreexl on a broken .xls) takes only the child down, and
// the user is told the file cannot be read.
#include <chrono>
#include <functional>
#include <string>

#include "sheets/WorkbookReader.h"

namespace dersova {

struct ChildLimits {
  long long maxBytes = kMaxWorkbookBytes;    // what the child may send back
  std::chrono::milliseconds maxTime{30000};  // a staff list reads in well under a second
  long long maxMemory = 1ll << 30;           // address space the child may add
};

// Runs read on a Workbook of wb's range in a forked child and copies the cells it set
// into wb. A WorkbookError the child throws comes back with its message; a child that
// dies by a signal, ends without finishing or overruns a limit is a WorkbookError
// naming path.
void ReadInChild(const fs::path& path, Workbook& wb, const std::function<void(Workbook&)>& read,
                 const ChildLimits& limits = {});

// The message of a workbook that cannot be read, shared by the readers.
WorkbookError UnreadableWorkbook(const fs::path& path, const std::string& why);

}  // namespace dersova
