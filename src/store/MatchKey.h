#pragma once
// The key by which a teacher of Dersova and a teacher of the companion timetable
// program are taken to be the same person.
#include <string>
#include <string_view>

namespace dersova {

// Drops every space and ".", folds Ş Ç İ Ü Ğ Ö to S C I U G O; every other
// character (lower case included) stays as it is. UTF-8 in and out.
std::string TeacherMatchKey(std::string_view name);

}  // namespace dersova
