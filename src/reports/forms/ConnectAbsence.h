#pragma once
// Joins "DEVAMSIZLIK" and its absence books to the main window's tile.
namespace dersova {

class Engine;
class TFormHost;
class TDevamForm;

// Creates the absence window once (reused for every opening) and connects the
// "Devamsızlık" tile, which opens it only while the teacher list is not empty.
TDevamForm* ConnectAbsence(TFormHost& main, Engine& engine);

}  // namespace dersova
