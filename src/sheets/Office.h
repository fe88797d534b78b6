#pragma once
// LibreOffice run headless as a converter: the Excel 97–2003 format, and PDF pages
// for looking at a workbook. Each run gets a profile folder of its own, so runs
// in parallel do not wait for each other's lock.
#include <string>

namespace dersova {

// The LibreOffice program: $DERSOVA_SOFFICE when set (a path that does not exist
// means "not installed"), else "soffice" found on PATH; empty when there is none.
std::string FindOffice();

// Converts src into outDir with the filter ("xls", "pdf", "xlsx") and returns the
// path of the result. Throws ReportError when LibreOffice is missing, fails,
// runs longer than timeoutSeconds, or writes nothing (it exits 0 even then).
std::string ConvertWithOffice(const std::string& src, const std::string& filter, const std::string& outDir,
                              int timeoutSeconds = 180);

}  // namespace dersova
