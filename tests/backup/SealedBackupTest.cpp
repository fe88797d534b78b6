// The sealed net backup file: what goes in comes out with the right passphrase, and any
// other passphrase or any change of the file opens to nothing (the target untouched).
#include "backup/SealedBackup.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <random>

#include "backup/SealVersion1.h"
#include "backup/TestFolder.h"

namespace dersova {
namespace {

using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

// The least Argon2id work: the format is the same, the tests stay quick.
constexpr SealCost kLight{1, 8};
const SealLabel kLabel{"123456", "24_fr2x_AYSONU", 1727000000};
// The bytes the label adds to the header: time, code and name with their lengths.
constexpr size_t kLabelBytes = 8 + 1 + 6 + 2 + 14;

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
    SealFile(dir / "plain", dir / "sealed", pass, kLabel, kLight);
    const std::string sealed = ReadFile(dir / "sealed");
    EXPECT_TRUE(IsSealedFile(dir / "sealed"));
    // Header, then every chunk with its 17-byte tag; never the plain bytes.
    EXPECT_EQ(sealed.size(), 60 + kLabelBytes + size + 17 * (size == 0 ? 1 : (size + chunk - 1) / chunk));
    if (size > 64) {
      EXPECT_EQ(sealed.find(plain.substr(0, 64)), std::string::npos);
    }
    const std::optional<SealLabel> label = OpenSealedFile(dir / "sealed", dir / "out", pass);
    EXPECT_EQ(ReadFile(dir / "out"), plain);
    ASSERT_TRUE(label.has_value());
    EXPECT_EQ(label->InstitutionCode, kLabel.InstitutionCode);
    EXPECT_EQ(label->Name, kLabel.Name);
    EXPECT_EQ(label->SealedAt, kLabel.SealedAt);
  }
  // The same plain text seals differently each time (fresh salt and nonce).
  WriteFile(dir / "plain", "same");
  SealFile(dir / "plain", dir / "a", pass, kLabel, kLight);
  SealFile(dir / "plain", dir / "b", pass, kLabel, kLight);
  EXPECT_NE(ReadFile(dir / "a"), ReadFile(dir / "b"));
}

TEST_F(SealedBackupTest, WrongPassphraseOrAnyChangeOpensToNothing) {
  const size_t chunk = 64 * 1024;
  WriteFile(dir / "plain", RandomText(2 * chunk + 100, 7));
  SealFile(dir / "plain", dir / "sealed", pass, kLabel, kLight);
  const std::string good = ReadFile(dir / "sealed");
  const size_t second = 60 + kLabelBytes + chunk + 17;  // where the second chunk starts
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
  // A header asking for more work than the writer itself does is refused before any is done,
  // with its own reason: one pass or one KiB more than the seal's cost is already too much.
  const auto withCost = [&](std::uint32_t ops, std::uint32_t memKiB) {
    std::string bytes = good;
    for (int i = 0; i < 4; ++i) {
      bytes[12 + i] = static_cast<char>(ops >> (8 * i));
      bytes[16 + i] = static_cast<char>(memKiB >> (8 * i));
    }
    return bytes;
  };
  const SealCost writer;
  for (const std::string& greedy : {withCost(writer.Ops + 1, 8), withCost(1, writer.MemKiB + 1),
                                    withCost(16, 1024 * 1024), withCost(1, 0x7f000000)}) {
    WriteFile(dir / "greedy", greedy);
    try {
      OpenSealedFile(dir / "greedy", dir / "out", pass);
      ADD_FAILURE() << "opened";
    } catch (const SealError& e) {
      EXPECT_NE(std::string(e.what()).find("daha ağır bir parola işlemi"), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ(testing::FolderNames(dir.path()), (std::vector<std::string>{"bad", "greedy", "out", "plain", "sealed"}));
}

// The label (school, name, seal time) is sealed with the content: changed, it opens to
// nothing. A file sealed before labels still opens, without one.
TEST_F(SealedBackupTest, TheLabelIsSealedWithTheContent) {
  WriteFile(dir / "plain", RandomText(1000, 3));
  SealFile(dir / "plain", dir / "sealed", pass, kLabel, kLight);
  const std::string good = ReadFile(dir / "sealed");
  const size_t label = 60;  // where the label starts
  for (size_t at : {label + 2 /* time */, label + 9 + 3 /* code */, label + 9 + 6 + 2 + 5 /* name */}) {
    SCOPED_TRACE(at);
    std::string bytes = good;
    bytes[at] ^= 1;
    WriteFile(dir / "bad", bytes);
    EXPECT_THROW(OpenSealedFile(dir / "bad", dir / "out", pass), SealError);
  }
  // A name length beyond the file is no way to read past it.
  std::string cut = good.substr(0, label + 9 + 6 + 1) + "\xff\xff";
  WriteFile(dir / "bad", cut);
  EXPECT_THROW(OpenSealedFile(dir / "bad", dir / "out", pass), SealError);

  testing::SealVersion1(ReadFile(dir / "plain"), dir / "v1", pass, kLight);
  EXPECT_FALSE(OpenSealedFile(dir / "v1", dir / "out", pass).has_value());
  EXPECT_EQ(ReadFile(dir / "out"), ReadFile(dir / "plain"));
  // Too long to be sealed: refused before anything is written.
  EXPECT_THROW(SealFile(dir / "plain", dir / "long", pass, SealLabel{"1", std::string(1025, 'x'), 0}, kLight),
               IoError);
  EXPECT_FALSE(fs::exists(dir / "long"));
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

// A guess at the passphrase costs as much against the verifier as against a sealed backup;
// a verifier made cheaper by an older version is made again at that cost once it matches.
TEST_F(SealedBackupTest, TheVerifierCostsWhatTheSealCosts) {
  const SealCost seal;
  const std::string sealCost =
      "$m=" + std::to_string(seal.MemKiB) + ",t=" + std::to_string(seal.Ops) + ",";
  StorePassphraseVerifier(dir.path(), pass);
  EXPECT_NE(ReadFile(PassphraseVerifierFile(dir.path())).find(sealCost), std::string::npos)
      << ReadFile(PassphraseVerifierFile(dir.path()));

  char cheap[crypto_pwhash_STRBYTES];
  ASSERT_EQ(crypto_pwhash_str(cheap, pass.data(), pass.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              crypto_pwhash_MEMLIMIT_INTERACTIVE),
            0);
  WriteFile(PassphraseVerifierFile(dir.path()), std::string(cheap) + "\n");
  EXPECT_FALSE(PassphraseMatches(dir.path(), pass + "x"));
  EXPECT_EQ(ReadFile(PassphraseVerifierFile(dir.path())), std::string(cheap) + "\n");  // a wrong one changes nothing
  EXPECT_TRUE(PassphraseMatches(dir.path(), pass));
  EXPECT_NE(ReadFile(PassphraseVerifierFile(dir.path())).find(sealCost), std::string::npos);
  EXPECT_TRUE(PassphraseMatches(dir.path(), pass));
}

}  // namespace
}  // namespace dersova
