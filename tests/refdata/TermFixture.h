/*
 * Gives each test a fresh temporary directory as drive root and a TIOObj opened on term 2024 -
 * 2025 in it. Tests reach the store through io() and may open further store objects on drive_.
 * TearDown destroys the store object before it removes the directory.
 */
#pragma once
// A real term on disk in a fresh temporary drive root.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "store/Calendar.h"
#include "store/TermStore.h"

namespace dersova::test {

class TermFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (std::filesystem::temp_directory_path() / "dersova-refdata-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so tmpl then holds the created directory.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    drive_ = tmpl;
    io_ = std::make_unique<TIOObj>(drive_);
    // The date chooses the term: 1 October 2024 lies in school year 2024 - 2025.
    io_->OpenTerm(MakeDate(2024, 10, 1));  // term 2024 - 2025
  }
  void TearDown() override {
    // The store object goes first, then its directory.
    io_.reset();
    // The error_code overload keeps a failed cleanup from throwing out of TearDown.
    std::error_code ec;
    std::filesystem::remove_all(drive_, ec);
  }
  TIOObj& io() { return *io_; }

  std::filesystem::path drive_;
  std::unique_ptr<TIOObj> io_;
};

}  // namespace dersova::test
