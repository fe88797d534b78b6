#pragma once
#include <stdexcept>
#include <string>

namespace dersova {

// Input/output failure; the message names the file and the system's reason.
// One made by MakeIoError also keeps the path and the system's error number, so
// a window can tell the user in one Turkish sentence what happened and what to do.
class IoError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  IoError(const std::string& message, std::string path, int err)
      : std::runtime_error(message), path_(std::move(path)), err_(err) {}
  const std::string& Path() const { return path_; }
  int SystemError() const { return err_; }  // errno, 0 when unknown

 private:
  std::string path_;
  int err_ = 0;
};

// Builds an IoError from errno for an operation on a path.
IoError MakeIoError(const std::string& what, const std::string& path, int err);

// The system's reason in Turkish ("yazma izni yok"); the system's own text for a rare one.
std::string TurkishReason(int err);

// What a window says when saving failed: one Turkish sentence naming the file
// and what to do. The system's own text belongs in the log, not here.
std::string SaveFailureText(const std::exception& ex);

}  // namespace dersova
