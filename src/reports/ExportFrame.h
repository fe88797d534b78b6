#pragma once
// The frame every export shares, without a window: build the workbook in memory
// while reporting progress per teacher, then save it under the chosen path.
//
// A workbook builder is a plain function over a WorkbookWriter; a report offers
// an ExportJob that the window (reports/forms/ExportFrameForm.h: save dialog, progress bar,
// "Aktarma Tamamlandı") and dersova-cli both run through RunExport:
//
//   ExportJob job;
//   job.max = teachers.size();                       // the progress bar's maximum
//   job.build = [&](WorkbookWriter& w, ExportProgress& p) {
//     for (int i = 0; i < n; ++i) { ...; p.Step(i + 1); }
//   };
//   job.save = ...;                                  // optional: default SaveWorkbook(path)
//   RunExport(path, job, progress);                  // throws ReportError
#include <functional>
#include <string>

#include "sheets/WorkbookWriter.h"

namespace dersova {

class ExportProgress {
 public:
  virtual ~ExportProgress() = default;
  virtual void Start(int /*max*/) {}
  virtual void Step(int /*position*/) {}
  // Runs the save of the built workbook. A conversion by LibreOffice (.xls, .pdf)
  // takes seconds: a window runs it aside and keeps painting meanwhile.
  virtual void Save(const std::function<void()>& save) { save(); }
};

struct ExportJob {
  int max = 0;
  std::function<void(WorkbookWriter&, ExportProgress&)> build;
  // Saves the built workbook; empty: SaveWorkbook(path), the format by the extension.
  std::function<void(const WorkbookWriter&, const std::string& path)> save;
};

// Builds and saves. A failure while building saves nothing (no half-made
// workbook is left under the chosen name) and is thrown as a ReportError.
void RunExport(const std::string& path, const ExportJob& job, ExportProgress& progress);

// Texts of the export dialogs.
inline constexpr const char* kExportDone = "Aktarma Tamamlandı";
inline constexpr const char* kFiltersXlsFirst = "Excel 2003|*.xls|Excel 2007 ve sonrası|*.xlsx";
inline constexpr const char* kFiltersXlsxFirst = "2007 ve sonraki|*.xlsx|2003|*.xls";
inline constexpr const char* kFiltersPdf = "PDF|*.pdf";
inline constexpr const char* kSaveAsPdf = "PDF olarak kaydet";

// Why a PDF cannot be written here (no LibreOffice), in Turkish; empty when it can.
std::string PdfUnavailable();

}  // namespace dersova
