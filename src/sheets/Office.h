#pragma once
// LibreOffice run headless as a converter: the Excel 97–2003 format, and PDF pages
// for looking at a workbook. Each run gets a profile folder of its own, so runs
// in parallel do not wait for each other's lock.
#include <string>

namespace dersova {

// The LibreOffice program: $DERSOVA_SOFFICE when set (a path that does not exist
// means "not installed"), else "soffice" found on PATH; empty when there is none.
std::string FindOffice();

// What a PDF or .xls save says when there is no LibreOffice.
inline constexpr const char* kPdfNeedsOffice =
    "PDF dosyası yazmak için LibreOffice gerekir ve kurulu değil. Dosyayı Excel (.xlsx) olarak kaydedin ya da "
    "\"libreoffice-calc\" paketini kurun.";
// How long a conversion of a small workbook may take before it is given up.
constexpr int kConversionSeconds = 180;

// Converts src into outDir with the filter ("xls", "pdf", "xlsx") and returns the
// path of the result. Throws ReportError when LibreOffice is missing, fails, is
// killed, runs longer than timeoutSeconds, or writes nothing (it exits 0 even
// then). LibreOffice's profile goes into profileParent (the system's temporary
// folder when empty) and is removed afterwards.
std::string ConvertWithOffice(const std::string& src, const std::string& filter, const std::string& outDir,
                              int timeoutSeconds = 180, const std::string& profileParent = "");

// A folder of its own for one piece of work (a conversion), made under the
// system's temporary folder and removed with everything in it when it goes.
class ScratchFolder {
 public:
  ScratchFolder();  // throws ReportError
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace dersova
