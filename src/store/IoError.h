#pragma once
#include <stdexcept>
#include <string>

namespace dersova {

// Input/output failure; the message names the file and the system's reason.
class IoError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Builds an IoError from errno for an operation on a path.
IoError MakeIoError(const std::string& what, const std::string& path, int err);

}  // namespace dersova
