#pragma once
// The key by which a teacher of Dersova and a teacher of the companion timetable
// program are taken to be the same person.
#include <string>
#include <string_view>

namespace dersova {

// Drops every space and ".", folds Ş Ç İ Ü Ğ Ö to S C I U G O; every other
// character (lower case included) stays as it is. UTF-8 in and out.
std::string TeacherMatchKey(std::string_view name);

// A looser key for names typed by hand elsewhere (a FET timetable): upper-cased with the
// Turkish rules, â î û as a i u, white space of any kind dropped, then TeacherMatchKey.
// "Kâzım Yılmaz \n", "KÂZIM YILMAZ" and "KAZIM YILMAZ" have one key.
std::string FoldedTeacherKey(std::string_view name);

}  // namespace dersova
