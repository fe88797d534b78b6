/*
 * Scans the window program's arguments for a help or version request and prints the answer,
 * leaving every other argument to the rest of start-up.
 */
#include "app/CommandLine.h"

#include <cstdio>
#include <cstring>

namespace dersova {

int AppHelpOrVersion(int argc, char** argv) {
  // Arguments are checked in order and the first help or version request ends the scan. A trailing
  // --drive with no value only moves i past argc, so the loop ends without reading beyond argv.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--drive") == 0) {
      // So "--drive --help" names a folder and prints nothing.
      ++i;  // its value is a folder name, whatever it looks like
    } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::printf(
          "Kullanım: dersova [--drive KLASÖR]\n\n"
          "Okulun öğretmenlerinin aylık ek ders puantajını hazırlar, resmî çizelgeleri yazar ve\n"
          "verileri yedekler. Veriler kök klasörün altında, Ordema/Dersova'da durur.\n\n"
          "Seçenekler:\n"
          "  --drive KLASÖR  kök klasör (verilmezse DERSOVA_DRIVE, o da yoksa ev klasörü)\n"
          "  --help          bu yardımı yazar\n"
          "  --version       sürümü yazar\n\n"
          "Program bir veri klasörüyle bir kez açılır: ikinci açılış pencereyi kimin açtığını\n"
          "söyleyip kapanır; başka veri klasörleriyle açılan pencereler yan yana çalışır.\n"
          "Günlük dosyası dersova.txt programın klasörüne yazılır; program kuruluysa ya da\n"
          "klasörü yazılamıyorsa KLASÖR/Ordema/Dersova'ya. Pencere açmadan çalışmak için\n"
          "dersova-cli kullanılır.\n");
      return 0;
    } else if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("dersova %s\n", DERSOVA_VERSION);
      return 0;
    }
  }
  return -1;
}

}  // namespace dersova
