// verify: an archive read through the restore's checks, without restoring it.
#include <cstdio>

#include "backup/Backup.h"
#include "cli/Commands.h"
#include "store/IoError.h"

namespace dersova::cli {

namespace {

// Verify does not use io. It takes exactly one non-empty archive path.
int Verify(TIOObj&, const Args& args, std::ostream& out) {
  const ParsedArgs p = ParseArgs(args, 1, 1, {}, {});
  if (!p.ok || p.positional[0].empty()) return UsageOf(args[0]);
  try {
    const ArchiveContents c = VerifyTermArchive(p.positional[0]);
    // A year of 0 is written as JSON null. Each file is listed with its name and size.
    out << "{\"ok\": true, \"year\": " << (c.year ? std::to_string(c.year) : "null")
        << ", \"teachers\": " << c.teachers << ", \"files\": [";
    for (size_t i = 0; i < c.files.size(); ++i)
      out << (i ? ", " : "") << "{\"name\": " << JsonString(c.files[i].name) << ", \"size\": " << c.files[i].size
          << "}";
    out << "]}\n";
    return 0;
  } catch (const IoError& e) {
    out << "{\"ok\": false, \"error\": " << JsonString(e.what()) << "}\n";
    std::fprintf(stderr, "HATA: %s\n", e.what());
    return 1;
  }
}

const Registrar kVerify({"verify", "ARŞİV", "yedek arşivini geri yüklemeden denetler, içeriğini JSON olarak yazar",
                         false, Verify, false,
                         "Geri yüklemenin denetimlerinin aynısı: boyut tablosu, kayıt biçimleri, bütün sıkıştırılmış\n"
                         "akış ve sonu. Hiçbir dosya yazılmaz. Arşiv bir zlib akışıdır, zip dosyası değildir.\n"
                         "Çıktı: {\"ok\", \"year\" (ilk puantaj ayının öğretim yılı), \"teachers\", \"files\": [{\"name\",\n"
                         "\"size\"}]}; arşiv sağlamsa çıkış 0, değilse {\"ok\": false, \"error\"} ve çıkış 1."});

}  // namespace

}  // namespace dersova::cli
