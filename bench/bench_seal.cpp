// What sealing a net backup adds to packing it: the pack of a school's term (the
// baseline), the sealing and the opening of that archive with the passphrase's key
// derivation (Argon2id, libsodium's "moderate"), and the derivation alone. The term is
// written by gen_term (built beside this program); DERSOVA_BENCH_TEACHERS sets the
// teacher count (default 120, a large school).
#include <benchmark/benchmark.h>
#include <sodium.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "archive/BackObj.h"
#include "backup/SealedBackup.h"
#include "store/TermStore.h"

namespace {

using namespace dersova;

// What a net backup is sealed with besides the passphrase.
const SealLabel kLabel{"123456", "24_fr2x_GECE01", 1727000000};

struct Setup {
  fs::path root;
  std::unique_ptr<TIOObj> io;
  fs::path archive, sealed;
  std::string pass;

  Setup() {
    if (sodium_init() < 0) std::abort();
    std::string tmpl = (fs::temp_directory_path() / "dersova-bench-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) std::abort();
    root = tmpl;
    const char* env = std::getenv("DERSOVA_BENCH_TEACHERS");
    const int teachers = env ? std::atoi(env) : 120;
    fs::create_directory(root / "drive");
    const fs::path gen = fs::read_symlink("/proc/self/exe").parent_path() / "gen_term";
    const std::string cmd = "'" + gen.string() + "' --drive '" + (root / "drive").string() + "' --teachers " +
                            std::to_string(teachers) + " >/dev/null";
    if (std::system(cmd.c_str()) != 0) {
      std::fprintf(stderr, "failed: %s\n", cmd.c_str());
      std::exit(1);
    }
    io = std::make_unique<TIOObj>(root / "drive");
    io->OpenTerm();
    archive = root / "term.zip";
    sealed = root / "term.sealed";
    Pack();
    unsigned char b[16];
    randombytes_buf(b, sizeof b);
    char hex[sizeof b * 2 + 1];
    pass = sodium_bin2hex(hex, sizeof hex, b, sizeof b);
    SealFile(archive, sealed, pass, kLabel);
    std::fprintf(stderr, "term: %d teachers, archive %lld bytes, sealed %lld bytes\n", teachers,
                 static_cast<long long>(fs::file_size(archive)), static_cast<long long>(fs::file_size(sealed)));
  }
  void Pack() {
    TBackObj b;
    b.SetDataFiles(io->TermFolder);
    b.PackCache.clear();
    b.WriteSizeTable();
    b.Pack(archive);
  }
  ~Setup() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

Setup& S() {
  static Setup s;
  return s;
}

void BM_PackBaseline(benchmark::State& state) {
  for (auto _ : state) S().Pack();
}

void BM_Seal(benchmark::State& state) {
  for (auto _ : state) SealFile(S().archive, S().root / "again.sealed", S().pass, kLabel);
}

void BM_Open(benchmark::State& state) {
  for (auto _ : state) OpenSealedFile(S().sealed, S().root / "opened.zip", S().pass);
}

// The part of sealing and opening that does not depend on the archive's size.
void BM_KeyDerivationOnly(benchmark::State& state) {
  unsigned char key[32], salt[crypto_pwhash_SALTBYTES] = {};
  for (auto _ : state)
    benchmark::DoNotOptimize(crypto_pwhash(key, sizeof key, S().pass.data(), S().pass.size(), salt,
                                           crypto_pwhash_OPSLIMIT_MODERATE, crypto_pwhash_MEMLIMIT_MODERATE,
                                           crypto_pwhash_ALG_ARGON2ID13));
}

BENCHMARK(BM_PackBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Seal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyDerivationOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
