#pragma once
// Texts of the user-action log and of the application's error log.
#include <string>
#include <string_view>

namespace dersova {

inline constexpr const char* kMainFormClass = "TMainForm";

inline std::string ClickedText(std::string_view text, std::string_view name, std::string_view form) {
  return "Clicked " + std::string(text) + " (" + std::string(name) + ") button on form " + std::string(form);
}
inline std::string ExtraButtonText(std::string_view caption, std::string_view form) {
  return std::string(caption) + " clicked on form " + std::string(form);
}
inline std::string FormClosedText(std::string_view caption, std::string_view name) {
  return std::string(caption) + "(" + std::string(name) + ") form is closed";
}
inline std::string ErrorOperation(std::string_view className) {
  return "ApplicationEvents1Exception (" + std::string(className) + ")";
}
// What a click on a control logs as its text: never what a password field holds.
inline std::string LoggedControlText(std::string_view text, bool secret) {
  return secret ? std::string() : std::string(text);
}

}  // namespace dersova
