/*
 * Opens a workbook file and turns the cells of its first sheet into text held by a Workbook.
 * OpenWorkbook picks the reader from the file's first bytes: a compound file goes to ReadXls
 * (libfreexl), and a zip goes to ReadXlsx. ReadXlsx checks the inflated size, then follows the
 * package relationships from the root to the workbook part, its first sheet and its shared
 * strings, and parses them with pugixml. Both readers hand each cell to Workbook::SetCell, which
 * keeps what lies inside the range and counts rows past it. Failures come out as WorkbookError
 * with a message for the user.
 */
#include "sheets/WorkbookReader.h"

#include "sheets/ChildRead.h"

#include <freexl.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <orcus/zip_archive.hpp>
#include <orcus/zip_archive_stream.hpp>
#include <pugixml.hpp>
#include <stdexcept>
#include <vector>

namespace dersova {

// Any cell never stored reads as empty text: one that was never set, one set to empty, or one
// dropped as out of range.
std::string Workbook::ReadCell(int row, int column) const {
  auto it = cells_.find({row, column});
  return it == cells_.end() ? std::string() : it->second;
}

// Out-of-bounds rows and columns are dropped without a word. Empty text is checked before the row
// limit, so an empty cell past lastRow is neither stored nor counted.
void Workbook::SetCell(int row, int column, std::string text) {
  constexpr int kSheetRows = 1048576;  // no workbook sheet has more
  if (row < 1 || column < 1 || column > range_.lastColumn || row > kSheetRows) return;
  if (text.empty()) {
    cells_.erase({row, column});
    return;
  }
  if (row > range_.lastRow) {
    // seenBeyond_ is indexed from 1. With lastRow 100, row 103 uses slot 3 and slot 0 stays
    // unused; a second cell in row 103 finds the slot set and does not count again.
    const size_t i = static_cast<size_t>(row - range_.lastRow);
    if (seenBeyond_.size() <= i) seenBeyond_.resize(i + 1);
    if (!seenBeyond_[i]) ++rowsBeyond_;
    seenBeyond_[i] = true;
    return;
  }
  cells_[{row, column}] = std::move(text);
  // lastRow_ only grows; erasing a cell does not lower it.
  if (row > lastRow_) lastRow_ = row;
}

// NaN and infinities give empty text. Whole values under 1e15 use %.0f, so 12.0 gives "12". Others
// use %.15g, so 0.1 gives "0.1" and 1e15 gives "1e+15".
std::string NumberText(double v) {
  if (!std::isfinite(v)) return {};
  char buf[40];
  if (v == std::floor(v) && std::fabs(v) < 1e15)
    std::snprintf(buf, sizeof buf, "%.0f", v);
  else
    std::snprintf(buf, sizeof buf, "%.15g", v);
  return buf;
}

namespace {
std::string Quoted(const fs::path& p) { return "\"" + p.string() + "\""; }
}  // namespace

WorkbookError UnreadableWorkbook(const fs::path& p, const std::string& why) {
  // The result is the quoted path, then "." when why is empty, else ": " and the reason.
  return WorkbookError(Quoted(p) + " Excel dosyası okunamadı" + (why.empty() ? "." : ": " + why));
}

namespace {

WorkbookError NotAWorkbook(const fs::path& p) {
  return WorkbookError(Quoted(p) + " bir Excel dosyası değil (.xls ya da .xlsx çalışma kitabı bekleniyor).");
}

WorkbookError Unreadable(const fs::path& p, const std::string& why) { return UnreadableWorkbook(p, why); }

// ---- .xls through libfreexl ----

void ReadXls(const fs::path& path, Workbook& wb) {
  // Closer holds a reference to h, so the handle is closed on every exit after freexl_open,
  // including each throw below.
  const void* h = nullptr;
  const int rc = freexl_open(path.c_str(), &h);
  struct Closer {
    const void*& h;
    ~Closer() {
      if (h) freexl_close(h);
    }
  } closer{h};
  if (rc != FREEXL_OK) throw Unreadable(path, "dosya bozuk ya da desteklenmeyen bir biçimde (kod " + std::to_string(rc) + ")");
  unsigned int sheets = 0;
  if (freexl_get_info(h, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0)
    throw Unreadable(path, "içinde sayfa yok");
  if (freexl_select_active_worksheet(h, 0) != FREEXL_OK) throw Unreadable(path, "ilk sayfa açılamadı");
  unsigned int rows = 0;
  unsigned short cols = 0;
  if (freexl_worksheet_dimensions(h, &rows, &cols) != FREEXL_OK) throw Unreadable(path, "ilk sayfa okunamadı");
  // Columns are capped here at the range; rows are not, so SetCell counts the ones past lastRow.
  // freexl indices start at 0, hence the +1 on both.
  const unsigned short lastCol = static_cast<unsigned short>(std::min<int>(cols, wb.Range().lastColumn));
  for (unsigned int r = 0; r < rows; ++r)
    for (unsigned short c = 0; c < lastCol; ++c) {
      FreeXL_CellValue v;
      // A cell the library cannot read is skipped. Date and time cells keep the text the library
      // gives.
      if (freexl_get_cell_value(h, r, c, &v) != FREEXL_OK) continue;
      std::string text;
      switch (v.type) {
        case FREEXL_CELL_INT: text = std::to_string(v.value.int_value); break;
        case FREEXL_CELL_DOUBLE: text = NumberText(v.value.double_value); break;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME:
          if (v.value.text_value) text = v.value.text_value;
          break;
        default: break;
      }
      wb.SetCell(static_cast<int>(r) + 1, c + 1, std::move(text));
    }
}

// ---- .xlsx: the zip through liborcus, the XML through pugixml ----
// Read by hand rather than through orcus's import filter, which drops inline-string
// cells and misses sheets named by absolute targets: both are what openpyxl writes.

std::string_view LocalName(const char* name) {
  // Drops a namespace prefix, so "x:row" and "row" compare alike.
  std::string_view n(name);
  const size_t colon = n.find(':');
  return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

// Returns the first element child with that local name, or a null node, on which further pugixml
// calls yield empty results.
pugi::xml_node Child(pugi::xml_node n, std::string_view local) {
  for (pugi::xml_node c : n.children())
    if (c.type() == pugi::node_element && LocalName(c.name()) == local) return c;
  return {};
}

// The text of a string item: its <t> and the <t> of its runs, not phonetic hints.
std::string ItemText(pugi::xml_node item) {
  std::string out;
  for (pugi::xml_node c : item.children()) {
    if (c.type() != pugi::node_element) continue;
    const std::string_view n = LocalName(c.name());
    if (n == "t")
      out += c.text().get();
    else if (n == "r")
      out += Child(c, "t").text().get();
  }
  return out;
}

class XlsxPackage {
 public:
  // stream_ is declared before zip_, so it is built first and is open when zip_ takes its address;
  // load() reads the entry list.
  explicit XlsxPackage(const fs::path& path) : stream_(path.c_str()), zip_(&stream_) { zip_.load(); }

  // Each call scans every entry.
  bool Has(const std::string& entry) const {
    for (size_t i = 0; i < zip_.get_file_entry_count(); ++i)
      if (zip_.get_file_entry_name(i) == entry) return true;
    return false;
  }
  // Parses an entry; an empty document when the package does not have it.
  std::unique_ptr<pugi::xml_document> Xml(const std::string& entry) const {
    auto doc = std::make_unique<pugi::xml_document>();
    // A missing entry gives an empty document, so Child on it finds nothing and the loops over it
    // run zero times.
    if (!Has(entry)) return doc;
    std::vector<unsigned char> buf;
    if (!zip_.read_file_entry(entry, buf)) throw std::runtime_error(entry + " okunamadı");
    const pugi::xml_parse_result r = doc->load_buffer(buf.data(), buf.size());
    if (!r) throw std::runtime_error(entry + ": " + r.description());
    return doc;
  }

 private:
  orcus::zip_archive_stream_fd stream_;
  orcus::zip_archive zip_;
};

// Target of a relationship, as a package entry: absolute targets start at the root,
// relative ones at the folder of the part that names them.
std::string ResolveTarget(const std::string& partFolder, std::string target) {
  std::vector<std::string> parts;
  // Folder "xl/" with target "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml". "/xl/x.xml"
  // drops its leading slash. "../x.xml" from "xl/" gives "x.xml". A ".." at the root is ignored,
  // as are empty and "." segments.
  std::string path = target.rfind('/', 0) == 0 ? target.substr(1) : partFolder + target;
  size_t start = 0;
  while (start <= path.size()) {
    const size_t slash = path.find('/', start);
    const std::string seg = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (seg == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!seg.empty() && seg != ".") {
      parts.push_back(seg);
    }
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  std::string out;
  for (const auto& p : parts) out += (out.empty() ? "" : "/") + p;
  return out;
}

std::string FolderOf(const std::string& entry) {
  const size_t slash = entry.rfind('/');
  // Keeps the trailing slash: "xl/workbook.xml" gives "xl/"; a name with no slash gives "".
  return slash == std::string::npos ? std::string() : entry.substr(0, slash + 1);
}

std::string RelsOf(const std::string& entry) {
  // "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels".
  const size_t slash = entry.rfind('/');
  const std::string name = slash == std::string::npos ? entry : entry.substr(slash + 1);
  return FolderOf(entry) + "_rels/" + name + ".rels";
}

bool EndsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// "AB12" -> column 28, row 12; false when the reference is not a cell address.
bool ParseCellRef(std::string_view ref, int& row, int& col) {
  // Only capital letters count, with A as 1: "AB12" gives A=1, then 1*26+2=28. Once col passes
  // 16384 no more letters are taken, and the letter left over fails the digit check. The cap on
  // row stops it from overflowing.
  size_t i = 0;
  col = 0;
  while (i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z' && col <= 16384) col = col * 26 + (ref[i++] - 'A' + 1);
  if (i == 0 || i == ref.size()) return false;
  row = 0;
  for (; i < ref.size(); ++i) {
    if (ref[i] < '0' || ref[i] > '9' || row > 10000000) return false;
    row = row * 10 + (ref[i] - '0');
  }
  return row > 0 && col > 0;
}

// Reads n bytes, low byte first.
uint32_t Le(const unsigned char* p, int n) {
  uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

// The sizes the package's central directory gives its entries when inflated: the zip
// reader sizes its buffers by them, so a package that would inflate past the limit is
// refused before anything is inflated. A zip64 size (FF FF FF FF) is past it too.
void CheckInflatedSize(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  in.seekg(0, std::ios::end);
  const long long size = in.tellg();
  // The end record of a zip is 22 bytes plus a comment of up to 65535 bytes, so it lies within
  // this tail. A file under 22 bytes makes the loop run zero times and returns.
  const long long tail = std::min<long long>(size, 22 + 65535);
  std::vector<unsigned char> end(static_cast<size_t>(tail));
  in.seekg(size - tail);
  in.read(reinterpret_cast<char*>(end.data()), tail);
  if (!in) throw std::runtime_error("dosya okunamadı");
  long long eocd = -1;
  for (long long i = tail - 22; i >= 0; --i)
    if (Le(&end[i], 4) == 0x06054b50) {
      eocd = i;
      break;
    }
  if (eocd < 0) return;  // not a zip: the zip reader says so
  const uint32_t dirSize = Le(&end[eocd + 12], 4), dirOffset = Le(&end[eocd + 16], 4);
  // Keeps the directory read inside the file.
  if (static_cast<long long>(dirOffset) + dirSize > size) throw std::runtime_error("zip dizini bozuk");
  std::vector<unsigned char> dir(dirSize);
  in.seekg(dirOffset);
  in.read(reinterpret_cast<char*>(dir.data()), dirSize);
  if (!in) throw std::runtime_error("zip dizini okunamadı");
  unsigned long long total = 0;
  // Stops at the first record that is not a central-directory header or would run past the buffer.
  // Each step skips the fixed header plus the three variable-length fields.
  for (size_t at = 0; at + 46 <= dir.size() && Le(&dir[at], 4) == 0x02014b50;
       at += 46 + Le(&dir[at + 28], 2) + Le(&dir[at + 30], 2) + Le(&dir[at + 32], 2)) {
    const uint32_t inflated = Le(&dir[at + 24], 4);
    // Counting a zip64 marker as 1<<40 puts the total past the limit on its own.
    total += inflated == 0xFFFFFFFFu ? (1ull << 40) : inflated;
  }
  if (total > static_cast<unsigned long long>(kMaxWorkbookBytes))
    throw std::runtime_error("açıldığında " + std::to_string(total >> 20) + " MB tutuyor (en fazla " +
                             std::to_string(kMaxWorkbookBytes >> 20) + " MB); bu kadar büyük bir çalışma kitabı okunmaz");
}

void ReadXlsx(const fs::path& path, Workbook& wb) {
  try {
    // Runs before XlsxPackage is built, so nothing is inflated for a package that is too large.
    CheckInflatedSize(path);
    XlsxPackage pkg(path);
    // Used when the root relationships name no officeDocument part.
    std::string workbookEntry = "xl/workbook.xml";
    {
      auto rels = pkg.Xml("_rels/.rels");
      for (pugi::xml_node r : Child(*rels, "Relationships").children())
        if (EndsWith(r.attribute("Type").value(), "/officeDocument"))
          workbookEntry = ResolveTarget("", r.attribute("Target").value());
    }
    if (!pkg.Has(workbookEntry)) throw std::runtime_error("çalışma kitabı bölümü yok");
    auto book = pkg.Xml(workbookEntry);
    pugi::xml_node firstSheet = Child(Child(Child(*book, "workbook"), "sheets"), "sheet");
    if (!firstSheet) throw std::runtime_error("içinde sayfa yok");
    std::string rid;
    for (pugi::xml_attribute a : firstSheet.attributes())
      if (LocalName(a.name()) == "id" && std::string_view(a.name()) != "id") rid = a.value();

    std::string sheetEntry, stringsEntry;
    auto bookRels = pkg.Xml(RelsOf(workbookEntry));
    for (pugi::xml_node r : Child(*bookRels, "Relationships").children()) {
      const std::string target = ResolveTarget(FolderOf(workbookEntry), r.attribute("Target").value());
      if (rid == r.attribute("Id").value()) sheetEntry = target;
      // When more than one relation is of type sharedStrings, the last one wins.
      if (EndsWith(r.attribute("Type").value(), "/sharedStrings")) stringsEntry = target;
    }
    if (sheetEntry.empty() || !pkg.Has(sheetEntry)) throw std::runtime_error("ilk sayfa bulunamadı");

    std::vector<std::string> shared;
    if (!stringsEntry.empty()) {
      auto sst = pkg.Xml(stringsEntry);
      for (pugi::xml_node si : Child(*sst, "sst").children())
        if (LocalName(si.name()) == "si") shared.push_back(ItemText(si));
    }

    auto sheet = pkg.Xml(sheetEntry);
    int row = 0;
    for (pugi::xml_node r : Child(Child(*sheet, "worksheet"), "sheetData").children()) {
      if (LocalName(r.name()) != "row") continue;
      const int given = r.attribute("r").as_int(0);
      // A row without "r" follows the previous row. In the same way, a cell without a valid ref
      // takes the column after the previous cell; col starts at 0 in each row.
      row = given > 0 ? given : row + 1;
      int col = 0;
      for (pugi::xml_node c : r.children()) {
        if (LocalName(c.name()) != "c") continue;
        int cr = 0, cc = 0;
        if (ParseCellRef(c.attribute("r").value(), cr, cc))
          col = cc;
        else
          ++col;
        const std::string_view type = c.attribute("t").value();
        const char* v = Child(c, "v").text().get();
        std::string text;
        if (type == "s") {
          const long long i = Child(c, "v").text().as_llong(-1);
          // An index that is missing, negative or past the list gives empty text.
          if (i >= 0 && static_cast<size_t>(i) < shared.size()) text = shared[i];
        } else if (type == "inlineStr") {
          text = ItemText(Child(c, "is"));
        } else if (type == "b") {
          // "1" gives DOĞRU, any other value gives YANLIŞ, and no value gives empty text.
          text = std::string_view(v) == "1" ? "DOĞRU" : (*v ? "YANLIŞ" : "");
        } else if (type == "str" || type == "e" || type == "d") {
          text = v;
        } else if (*v) {
          char* end = nullptr;
          const double d = std::strtod(v, &end);
          // strtod must consume the whole value: "3.50" gives "3.5" and "12.0" gives "12".
          // Anything else keeps its raw text.
          text = (end && *end == '\0') ? NumberText(d) : std::string(v);
        }
        wb.SetCell(row, col, std::move(text));
      }
    }
  } catch (const WorkbookError&) {
    throw;
  } catch (const std::exception& e) {
    throw Unreadable(path, e.what());
  }
}

}  // namespace

Workbook OpenWorkbook(const fs::path& path, WorkbookRange range) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw WorkbookError(Quoted(path) + " açılamadı: " + std::strerror(errno));
  // The file is closed before either reader opens it again by path. A file shorter than 4 bytes
  // matches neither kind.
  unsigned char magic[8] = {};
  in.read(reinterpret_cast<char*>(magic), sizeof magic);
  const std::streamsize got = in.gcount();
  in.close();
  static const unsigned char kOle[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  Workbook wb(range);
  if (got == 8 && std::memcmp(magic, kOle, 8) == 0) {
    std::error_code ec;
    const auto bytes = fs::file_size(path, ec);
    // If the size cannot be read, the check is skipped and reading goes ahead.
    if (!ec && bytes > static_cast<uintmax_t>(kMaxWorkbookBytes))
      throw Unreadable(path, "dosya " + std::to_string(bytes >> 20) + " MB (en fazla " +
                                 std::to_string(kMaxWorkbookBytes >> 20) + " MB); bu kadar büyük bir çalışma kitabı okunmaz");
    ReadInChild(path, wb, [&path](Workbook& child) { ReadXls(path, child); });
  } else if (got >= 4 && magic[0] == 'P' && magic[1] == 'K' && magic[2] == 3 && magic[3] == 4)
    ReadXlsx(path, wb);
  else
    throw NotAWorkbook(path);
  return wb;
}

}  // namespace dersova
