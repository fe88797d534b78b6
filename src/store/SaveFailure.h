#pragma once
// What a window says when saving the term failed, with the folder it could not write in.
#include <exception>
#include <filesystem>
#include <string>

namespace dersova {

// SaveFailureText (the file, the reason, what to do) followed by the folder: the file's
// own when the error names one, else the term folder. Two schools' windows side by side
// write to different folders, and the file name alone does not tell which one failed.
std::string SaveFailureMessage(const std::exception& ex, const std::filesystem::path& termFolder);

}  // namespace dersova
