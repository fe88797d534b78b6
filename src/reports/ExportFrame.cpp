/*
 * Builds a job's workbook in memory with progress started at job.max, then saves it inside
 * progress.Save through job.save or SaveWorkbook. PdfUnavailable reports whether FindOffice found
 * anything.
 */
#include "reports/ExportFrame.h"

#include <exception>
#include <new>

#include "sheets/Office.h"

namespace dersova {

void RunExport(const std::string& path, const ExportJob& job, ExportProgress& progress) {
  WorkbookWriter w;
  progress.Start(job.max);
  try {
    if (job.build) job.build(w, progress);
  } catch (const ReportError&) {
    throw;
  } catch (const std::bad_alloc&) {
    throw ReportError("Çalışma kitabı için bellek yetmedi; dosya yazılmadı.");
  } catch (const std::exception& e) {
    throw ReportError(std::string("Çalışma kitabı hazırlanamadı; dosya yazılmadı: ") + e.what());
  }
  progress.Save([&] {
    if (job.save)
      job.save(w, path);
    else
      w.SaveWorkbook(path);
  });
}

std::string PdfUnavailable() { return FindOffice().empty() ? kPdfNeedsOffice : ""; }

}  // namespace dersova
