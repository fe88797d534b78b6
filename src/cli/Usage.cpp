/*
 * Builds dersova-cli's help text from the registered command table and scans the arguments for
 * help or version requests. The left column is as wide as the widest option label or command line,
 * counted in UTF-8 characters so that Turkish letters line up. Commands are printed in two groups,
 * the reading ones first and then the writing ones, each with its help text in the right column.
 * HelpOrVersion looks only at the global options that come before the command name, so a command's
 * own --help is left to that command.
 */
#include "cli/Usage.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "cli/Commands.h"

namespace dersova::cli {

namespace {

// Column widths count characters, not bytes: the texts are Turkish UTF-8.
size_t Width(const std::string& s) {
  // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx). For example, "--drive
  // KLASÖR" is 15 bytes but 14 characters.
  return std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
}

void Row(std::FILE* to, const std::string& left, size_t width, const std::string& right) {
  // %*s pads with width - Width(left) spaces. width must be at least Width(left), which PrintUsage
  // gets by taking the maximum over every left text.
  std::fprintf(to, "  %s%*s  %s\n", left.c_str(), static_cast<int>(width - Width(left)), "", right.c_str());
}

}  // namespace

void PrintUsage(std::FILE* to) {
  const auto commands = AllCommands();
  auto line = [](const Command* c) { return c->name + (c->args.empty() ? "" : " " + c->args); };
  // The width starts from the widest option label, so the options and the commands share one
  // column.
  size_t width = Width("--drive KLASÖR");
  for (const auto* c : commands) width = std::max(width, Width(line(c)));

  std::fprintf(to,
               "Kullanım: dersova-cli [--drive KLASÖR] [--quiet] KOMUT [ARGÜMANLAR]\n"
               "          dersova-cli KOMUT --help\n\n"
               "Dersova'nın verileri üzerinde pencere açmadan çalışır: betikler ve zamanlanmış\n"
               "görevler (cron) için. Veriler kök klasörün altında, Ordema/Dersova'da durur.\n\n"
               "Seçenekler:\n");
  Row(to, "--drive KLASÖR", width, "kök klasör (verilmezse DERSOVA_DRIVE, o da yoksa ev klasörü)");
  Row(to, "--quiet, -q", width, "başarı iletilerini yazmaz (komuttan önce; cron yalnızca hataları postalar)");
  Row(to, "--help", width, "bu yardımı yazar");
  Row(to, "KOMUT --help", width, "komutun kendi kullanımını yazar");
  Row(to, "--version", width, "sürümü yazar");
  // Scripts need to know which commands change the data (those must not race the open window).
  for (const bool writes : {false, true}) {
    // There are two passes over the same table, reading commands first and writing commands
    // second.
    std::fprintf(to, writes ? "\nVerileri değiştiren komutlar:\n" : "\nVerileri yalnızca okuyan komutlar:\n");
    for (const auto* c : commands)
      if (c->writes == writes) Row(to, line(c), width, c->help);
  }
  std::fprintf(to,
               "\nVeri standart çıktıya (JSON), iletiler ve hatalar standart hata çıktısına yazılır.\n"
               "\nHaftalar ve aylar:\n"
               "  Hafta N (--week N) öğretim yılının haftasıdır, 1..60: 1. hafta 1 Eylül'ü içeren\n"
               "  haftanın pazartesisinde başlar; N. haftanın pazartesisi bundan (N-1)*7 gün sonradır.\n"
               "  Ay AA.YYYY (--month) takvim ayıdır, örneğin 10.2025 Ekim 2025; öğretim yılının içinde\n"
               "  olmalıdır. Çıktılardaki tarihler YYYY-AA-GG, zamanlar saat dilimleriyle ISO 8601'dir.\n"
               "\nÇıkış kodları:\n"
               "  0  tamamlandı\n"
               "  1  başarısız oldu; nedeni standart hata çıktısına yazılır\n"
               "  2  kullanım hatası: bilinmeyen komut, eksik ya da fazla argüman\n");
}

int HelpOrVersion(int argc, char** argv) {
  // The scan stops at the first argument that is not a global option. For example, "--drive /x
  // --help" prints the usage, while "info --help" breaks at "info" and returns -1.
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0) {
      PrintUsage(stdout);
      return 0;
    }
    if (std::strcmp(a, "--version") == 0) {
      std::printf("dersova-cli %s\n", DERSOVA_VERSION);
      return 0;
    }
    if (std::strcmp(a, "--drive") == 0) {
      // Skips the folder after --drive, so a folder value is never taken as --help or as the
      // command.
      ++i;
    } else if (std::strncmp(a, "--drive=", 8) != 0 && std::strcmp(a, "--quiet") != 0 && std::strcmp(a, "-q") != 0) {
      break;  // the command: what follows are its own arguments
    }
  }
  // -1 tells the caller that neither help nor version was asked for.
  return -1;
}

}  // namespace dersova::cli
