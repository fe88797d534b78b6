// Sealing and opening leave no plaintext chunk and no key material in memory they give
// back, whether they end well or fail half-way: every block returned to the heap while
// they run is searched for the plaintext, the key and the secretstream state's key.
#include <gtest/gtest.h>
#include <malloc.h>
#include <sodium.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "backup/SealedBackup.h"
#include "backup/TestFolder.h"

namespace {

// What the heap must not get back, while Watching is set.
std::atomic<bool> g_watching{false};
std::vector<std::string>* g_secrets = nullptr;
std::atomic<int> g_found{0};

void Inspect(void* p) {
  if (!p || !g_watching.load(std::memory_order_relaxed)) return;
  const size_t n = malloc_usable_size(p);
  for (const std::string& s : *g_secrets)
    if (memmem(p, n, s.data(), s.size())) ++g_found;
}

}  // namespace

// This test program's heap, with every block inspected before it is given back.
void* operator new(size_t n) {
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t n) { return operator new(n); }
void operator delete(void* p) noexcept {
  Inspect(p);
  std::free(p);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, size_t) noexcept { operator delete(p); }
void operator delete[](void* p, size_t) noexcept { operator delete(p); }

namespace dersova {
namespace {

using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

constexpr SealCost kLight{1, 8};

// The key a sealed file was made with and its secretstream state's own key, from the
// header and the passphrase, as the program derives them.
std::vector<std::string> KeysOf(const std::string& sealed, const std::string& pass) {
  const auto* h = reinterpret_cast<const unsigned char*>(sealed.data());
  unsigned char key[crypto_secretstream_xchacha20poly1305_KEYBYTES];
  EXPECT_EQ(crypto_pwhash(key, sizeof key, pass.data(), pass.size(), h + 20, kLight.Ops, kLight.MemKiB * 1024,
                          crypto_pwhash_ALG_ARGON2ID13),
            0);
  crypto_secretstream_xchacha20poly1305_state st;
  crypto_secretstream_xchacha20poly1305_init_pull(&st, h + 36, key);
  return {std::string(reinterpret_cast<char*>(key), sizeof key), std::string(reinterpret_cast<char*>(&st), 32)};
}

TEST(SealedWipeTest, NothingSecretIsLeftInFreedMemory) {
  ASSERT_GE(sodium_init(), 0);
  TempFolder dir;
  const std::string pass = testing::RunPassphrase();
  // Three chunks, each holding the marker many times.
  std::string marker(48, '\0');
  randombytes_buf(marker.data(), marker.size());
  std::string plain;
  while (plain.size() < 3 * 64 * 1024) plain += marker;
  WriteFile(dir / "plain", plain);
  const SealLabel label{"123456", "24_fr2x_GECE01", 1727000000};

  std::vector<std::string> secrets{marker};
  g_secrets = &secrets;
  const auto watch = [&](const char* what, const std::function<void()>& work) {
    SCOPED_TRACE(what);
    g_found = 0;
    g_watching = true;
    try {
      work();
    } catch (const SealError&) {
    }
    g_watching = false;
    EXPECT_EQ(g_found.load(), 0) << "a freed block held a secret";
  };

  watch("sealing", [&] { SealFile(dir / "plain", dir / "sealed", pass, label, kLight); });
  const std::string sealed = ReadFile(dir / "sealed");
  for (const std::string& k : KeysOf(sealed, pass)) secrets.push_back(k);
  watch("opening", [&] { OpenSealedFile(dir / "sealed", dir / "out", pass); });
  EXPECT_EQ(ReadFile(dir / "out"), plain);

  // The second chunk changed: the first one was opened before the failure.
  std::string changed = sealed;
  changed[sealed.size() / 2] ^= 1;
  WriteFile(dir / "changed", changed);
  watch("opening a changed file", [&] {
    OpenSealedFile(dir / "changed", dir / "out2", pass);
    ADD_FAILURE() << "opened";
  });
  EXPECT_FALSE(fs::exists(dir / "out2"));
  g_secrets = nullptr;
}

}  // namespace
}  // namespace dersova
