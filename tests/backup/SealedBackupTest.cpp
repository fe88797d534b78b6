// The sealed net backup file: what goes in comes out with the right passphrase, and any
// other passphrase or any change of the file opens to nothing (the target untouched).
#include "backup/SealedBackup.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <random>

#include "backup/TestFolder.h"

namespace dersova {
namespace {

using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

// The least Argon2id work: the format is the same, the tests stay quick.
constexpr SealCost kLight{1, 8};

std::string RandomText(size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (auto& c : s) c = static_cast<char>(gen());
  return s;
}


class SealedBackupTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_GE(sodium_init(), 0); }
  TempFolder dir;
  std::string pass = testing::RunPassphrase();
};

TEST_F(SealedBackupTest, EverySizeComesBackWhole) {
  const size_t chunk = 64 * 1024;
  for (size_t size : {size_t{0}, size_t{1}, chunk - 1, chunk, chunk + 1, 3 * chunk + 17}) {
    SCOPED_TRACE(size);
    const std::string plain = RandomText(size, static_cast<unsigned>(size));
    WriteFile(dir / "plain", plain);
    SealFile(dir / "plain", dir / "sealed", pass, kLight);
    const std::string sealed = ReadFile(dir / "sealed");
    EXPECT_TRUE(IsSealedFile(dir / "sealed"));
    // Header, then every chunk with its 17-byte tag; never the plain bytes.
    EXPECT_EQ(sealed.size(), 60 + size + 17 * (size == 0 ? 1 : (size + chunk - 1) / chunk));
    if (size > 64) {
      EXPECT_EQ(sealed.find(plain.substr(0, 64)), std::string::npos);
    }
    OpenSealedFile(dir / "sealed", dir / "out", pass);
    EXPECT_EQ(ReadFile(dir / "out"), plain);
  }
  // The same plain text seals differently each time (fresh salt and nonce).
  WriteFile(dir / "plain", "same");
  SealFile(dir / "plain", dir / "a", pass, kLight);
  SealFile(dir / "plain", dir / "b", pass, kLight);
  EXPECT_NE(ReadFile(dir / "a"), ReadFile(dir / "b"));
}

TEST_F(SealedBackupTest, WrongPassphraseOrAnyChangeOpensToNothing) {
  const size_t chunk = 64 * 1024;
  WriteFile(dir / "plain", RandomText(2 * chunk + 100, 7));
  SealFile(dir / "plain", dir / "sealed", pass, kLight);
  const std::string good = ReadFile(dir / "sealed");
  const size_t second = 60 + chunk + 17;  // where the second chunk starts
  struct Case {
    const char* what;
    std::string bytes;
    std::string passphrase;
  } cases[] = {
      {"wrong passphrase", good, pass + "x"},
      {"a flipped byte in a chunk", good, pass},
      {"a flipped byte of the salt", good, pass},
      {"a changed work factor", good, pass},
      {"cut after a whole chunk", good.substr(0, second), pass},
      {"cut inside the last chunk", good.substr(0, good.size() - 5), pass},
      {"bytes after the end", good + "x", pass},
      {"second and third chunk swapped", good.substr(0, second) + good.substr(second + chunk + 17) +
                                             good.substr(second, chunk + 17),
       pass},
      {"header only", good.substr(0, 60), pass},
      {"not a sealed file", "plain text, not sealed at all", pass},
  };
  cases[1].bytes[second + 10] ^= 1;
  cases[2].bytes[25] ^= 1;
  cases[3].bytes[12] = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(dir / "bad", c.bytes);
    WriteFile(dir / "out", "kept");
    EXPECT_THROW(OpenSealedFile(dir / "bad", dir / "out", c.passphrase), SealError);
    EXPECT_EQ(ReadFile(dir / "out"), "kept");
    EXPECT_EQ(testing::FolderNames(dir.path()), (std::vector<std::string>{"bad", "out", "plain", "sealed"}));
  }
  // A header asking for more work than the reader allows is refused before any is done.
  std::string greedy = good;
  greedy[19] = 0x7f;  // memory in KiB, high byte
  WriteFile(dir / "greedy", greedy);
  EXPECT_THROW(OpenSealedFile(dir / "greedy", dir / "out", pass), SealError);
}

TEST_F(SealedBackupTest, TheVerifierKnowsThePassphraseWithoutHoldingIt) {
  EXPECT_FALSE(HasPassphraseVerifier(dir.path()));
  StorePassphraseVerifier(dir.path(), pass);
  ASSERT_TRUE(HasPassphraseVerifier(dir.path()));
  EXPECT_TRUE(PassphraseMatches(dir.path(), pass));
  EXPECT_FALSE(PassphraseMatches(dir.path(), pass + "x"));
  EXPECT_FALSE(PassphraseMatches(dir.path(), ""));
  EXPECT_EQ(ReadFile(PassphraseVerifierFile(dir.path())).find(pass), std::string::npos);
}

}  // namespace
}  // namespace dersova
