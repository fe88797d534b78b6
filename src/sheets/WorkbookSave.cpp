// Writing the model: .xlsx through libxlsxwriter, .xls and .pdf through LibreOffice.
#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

#include <unistd.h>

#include "sheets/Office.h"
#include "sheets/WorkbookWriter.h"
#include "store/IoError.h"

namespace dersova {

namespace fs = std::filesystem;

namespace {

std::string SystemReason(int err) { return TurkishReason(err); }

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// A sheet name the file format accepts: at most 31 characters, none of []:*?/\.
std::string SafeSheetName(const std::string& name, int index) {
  std::string s;
  for (char c : name) s += std::strchr("[]:*?/\\", c) ? '_' : c;
  // Cut at 31 characters, never inside a UTF-8 sequence.
  size_t chars = 0, i = 0;
  for (; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 && ++chars > 31) break;
  }
  s.resize(i);
  if (s.empty()) s = "Sayfa" + std::to_string(index);
  return s;
}

lxw_format* MakeFormat(lxw_workbook* wb, const CellStyle& st) {
  lxw_format* f = workbook_add_format(wb);
  if (!st.font.empty()) format_set_font_name(f, st.font.c_str());
  if (st.size > 0) format_set_font_size(f, st.size);
  if (st.bold) format_set_bold(f);
  if (st.hCenter) format_set_align(f, LXW_ALIGN_CENTER);
  if (st.vCenter) format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
  if (st.wrap) format_set_text_wrap(f);
  if (st.textUp) format_set_rotation(f, 90);
  if (st.fill) {
    format_set_pattern(f, LXW_PATTERN_SOLID);
    format_set_bg_color(f, PaletteColor(st.fill));
  }
  if (st.borders & 1) format_set_left(f, LXW_BORDER_THIN);
  if (st.borders & 2) format_set_right(f, LXW_BORDER_THIN);
  if (st.borders & 4) format_set_top(f, LXW_BORDER_THIN);
  if (st.borders & 8) format_set_bottom(f, LXW_BORDER_THIN);
  if (st.leftWeight) {
    static const uint8_t kWeights[5] = {LXW_BORDER_NONE, LXW_BORDER_HAIR, LXW_BORDER_THIN, LXW_BORDER_MEDIUM,
                                        LXW_BORDER_THICK};
    format_set_left(f, kWeights[std::min<int>(st.leftWeight, 4)]);
  }
  return f;
}

void WriteSheet(lxw_workbook* wb, lxw_worksheet* ws, const Sheet& s, std::vector<lxw_format*>& formats,
                const std::vector<CellStyle>& styles) {
  auto fmt = [&](std::uint32_t i) -> lxw_format* {
    if (i == 0) return nullptr;
    if (!formats[i]) formats[i] = MakeFormat(wb, styles[i]);
    return formats[i];
  };
  for (const auto& [col, width] : s.columnWidths) worksheet_set_column(ws, col - 1, col - 1, width, nullptr);
  for (const auto& [row, height] : s.rowHeights) worksheet_set_row(ws, row - 1, height, nullptr);
  // Merges first: merge_range writes its own cells, which the cell loop then overwrites.
  for (const Range& m : s.merges)
    worksheet_merge_range(ws, m.r1 - 1, m.c1 - 1, m.r2 - 1, m.c2 - 1, "", fmt(s.At(m.r1, m.c1).style));
  for (size_t r = 0; r < s.rows.size(); ++r) {
    const auto& row = s.rows[r];
    for (size_t c = 0; c < row.size(); ++c) {
      const Cell& cell = row[c];
      lxw_format* f = fmt(cell.style);
      switch (cell.type) {
        case CellType::Number: worksheet_write_number(ws, r, c, cell.number, f); break;
        case CellType::Text: worksheet_write_string(ws, r, c, cell.text.c_str(), f); break;
        case CellType::Empty:
          if (f) worksheet_write_blank(ws, r, c, f);
          break;
      }
    }
  }
  if (s.marginTop || s.marginBottom || s.marginLeft || s.marginRight) {
    // Points to inches; a margin not given keeps the writer's default.
    auto in = [](const std::optional<double>& pt, double def) { return pt ? *pt / 72.0 : def; };
    worksheet_set_margins(ws, in(s.marginLeft, 0.7), in(s.marginRight, 0.7), in(s.marginTop, 0.75),
                          in(s.marginBottom, 0.75));
  }
  if (s.landscape) worksheet_set_landscape(ws);
  worksheet_set_paper(ws, 9);  // A4, the paper of every school in the country
  if (s.printTitleFirst > 0) worksheet_repeat_rows(ws, s.printTitleFirst - 1, s.printTitleLast - 1);
  if (s.fitWide > 0) worksheet_fit_to_pages(ws, s.fitWide, 0);
  if (s.printScale > 0) worksheet_set_print_scale(ws, static_cast<uint16_t>(s.printScale));
  if (s.centerOnPage) worksheet_center_horizontally(ws);
  if (!s.pageBreaks.empty()) {
    std::vector<lxw_row_t> breaks;
    for (int b : s.pageBreaks) breaks.push_back(b - 1);
    std::sort(breaks.begin(), breaks.end());
    breaks.push_back(0);
    worksheet_set_h_pagebreaks(ws, breaks.data());
  }
}

std::string RandomTag() {
  static std::mt19937_64 rng{std::random_device{}()};
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(rng()));
  return buf;
}

}  // namespace

void WorkbookWriter::WriteXlsx(const std::string& path) const {
  // libxlsxwriter only says that it could not create the file: ask the system why first.
  if (FILE* probe = std::fopen(path.c_str(), "wb")) {
    std::fclose(probe);
  } else {
    throw ReportError("Dosya yazılamadı: " + path + " (" + SystemReason(errno) + ").");
  }
  lxw_workbook* wb = workbook_new(path.c_str());
  if (!wb) throw ReportError("Dosya yazılamadı: " + path + ".");
  std::vector<lxw_format*> formats(styles_.size(), nullptr);
  std::vector<std::string> used;
  for (int i = 0; i < SheetCount(); ++i) {
    std::string name = SafeSheetName(sheets_[i].name, i + 1);
    // Sheet names are unique regardless of case in the file format.
    for (int n = 2; std::any_of(used.begin(), used.end(), [&](const std::string& u) { return Lower(u) == Lower(name); });
         ++n)
      name = SafeSheetName(sheets_[i].name, i + 1).substr(0, 28) + "(" + std::to_string(n) + ")";
    used.push_back(name);
    lxw_worksheet* ws = workbook_add_worksheet(wb, name.c_str());
    if (!ws) {
      workbook_close(wb);
      throw ReportError("Çalışma sayfası eklenemedi: " + name);
    }
    WriteSheet(wb, ws, sheets_[i], formats, styles_);
  }
  const lxw_error err = workbook_close(wb);
  if (err != LXW_NO_ERROR) {
    std::error_code ec;
    fs::remove(path, ec);
    throw ReportError("Dosya yazılamadı: " + path + " (" + lxw_strerror(err) + ").");
  }
}

namespace {

// Puts the finished file from the scratch folder in place under the target's name:
// a rename when both are on one file system, else a copy written beside the target
// under a hidden name and renamed (removed again when the copy fails).
void PlaceFile(const fs::path& from, const fs::path& target, const fs::path& dir) {
  std::error_code ec;
  fs::rename(from, target, ec);
  if (!ec) return;
  if (ec != std::errc::cross_device_link)
    throw ReportError("Dosya kaydedilemedi: " + target.string() + " (" + SystemReason(ec.value()) + ").");
  const fs::path tmp = dir / (".~" + target.stem().string() + "-" + RandomTag() + target.extension().string());
  fs::copy_file(from, tmp, ec);
  if (!ec) fs::rename(tmp, target, ec);
  if (ec) {
    const int err = ec.value();
    fs::remove(tmp, ec);
    throw ReportError("Dosya kaydedilemedi: " + target.string() + " (" + SystemReason(err) + ").");
  }
}

}  // namespace

void WorkbookWriter::SaveWorkbook(const std::string& path, int format) const {
  const fs::path target(path);
  const std::string ext = Lower(target.extension().string());
  if (format == kFormatByExtension) format = ext == ".xls" ? kFormatXls : ext == ".pdf" ? kFormatPdf : kFormatXlsx;
  if (format != kFormatXls && format != kFormatXlsx && format != kFormatPdf)
    throw ReportError("Desteklenmeyen dosya biçimi: " + std::to_string(format));
  if (format == kFormatXls && ext != ".xls")
    throw ReportError("Excel 97-2003 biçimi yalnızca .xls uzantılı bir dosyaya yazılır: " + path);
  if (format == kFormatPdf && ext != ".pdf") throw ReportError("PDF yalnızca .pdf uzantılı bir dosyaya yazılır: " + path);
  if (format == kFormatXls && FindOffice().empty())
    throw ReportError("Excel 97-2003 (.xls) dosyası yazmak için LibreOffice gerekir ve kurulu değil. "
                      "Dosyayı .xlsx olarak kaydedin ya da \"libreoffice-calc\" paketini kurun.");
  if (format == kFormatPdf && FindOffice().empty()) throw ReportError(kPdfNeedsOffice);
  if (format == kFormatXls)
    for (const Sheet& s : sheets_)
      if (s.LastColumn() > 256 || s.LastRow() > 65536)
        throw ReportError("Tablo Excel 97-2003 (.xls) biçimine sığmıyor (en çok 256 sütun, 65536 satır). "
                          "Dosyayı .xlsx olarak kaydedin.");
  fs::path dir = target.parent_path();
  if (dir.empty()) dir = ".";
  std::error_code ec;
  if (fs::is_directory(target, ec)) throw ReportError("Bu adla bir klasör var: " + path);
  if (format == kFormatXls || format == kFormatPdf) {
    // Asked before the conversion, which takes seconds: a folder that cannot take the file.
    if (::access(dir.c_str(), W_OK | X_OK) != 0)
      throw ReportError("Dosya yazılamadı: " + path + " (" + SystemReason(errno) + ").");
    // LibreOffice writes its lock, its profile and its result where it is told:
    // all of it in a folder of its own, so nothing is left beside the target
    // when the conversion fails or is killed.
    const ScratchFolder work;
    const fs::path book = fs::path(work.Path()) / "kitap.xlsx";
    WriteXlsx(book.string());
    // A hung LibreOffice is given up; a big workbook is given the time it needs
    // (about a second per thousand rows here, four allowed).
    long long rows = 0;
    for (const Sheet& s : sheets_) rows += s.LastRow();
    const int seconds = kConversionSeconds + static_cast<int>(std::min<long long>(rows / 250, 3600));
    const std::string done =
        ConvertWithOffice(book.string(), format == kFormatXls ? "xls" : "pdf", work.Path(), seconds, work.Path());
    PlaceFile(done, target, dir);
    return;
  }
  // Written beside the target and renamed over it at the end: a failure leaves
  // whatever was under the chosen name untouched.
  const fs::path tmpXlsx = dir / (".~" + target.stem().string() + "-" + RandomTag() + ".xlsx");
  try {
    WriteXlsx(tmpXlsx.string());
    fs::rename(tmpXlsx, target, ec);
    if (ec) throw ReportError("Dosya kaydedilemedi: " + path + " (" + SystemReason(ec.value()) + ").");
  } catch (...) {
    fs::remove(tmpXlsx, ec);
    throw;
  }
}

}  // namespace dersova
