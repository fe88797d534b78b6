#pragma once
// Program archives: a companion program's folder packed as "planokart.zip", the
// program in hand unpacked into "tmp", applied programs (".rar") in the term folder.
#include <filesystem>
#include <string>

#include "schedule/PrmObj.h"
#include "store/TermStore.h"

namespace dersova {

namespace fs = std::filesystem;

// Why a typed name cannot become a file name ("" when it can): it becomes
// "<name>.rar" in the term folder or "<name>.zip" beside the programs, so no
// separators, no "..", nothing the Turkish code page cannot hold.
std::string ProgramNameError(const std::string& name);

// Refuses, with an ArchiveError and before anything is written, an archive that is not
// a companion set: a term backup or a set without a single companion teacher record.
void RefuseNonCompanionArchive(const fs::path& archive);

// Packs program n's folder into its "planokart.zip" when that is missing or older than a
// file of the set (an archive the editor changed stays). False when the folder is not there.
bool PackCompanionProgram(const TIOObj& io, int n);
// Unpacks the archive into "tmp", reads it and writes it back with every slot's link derived.
void PrepareProgram(const TIOObj& io, TPrmObj& prm, const fs::path& archive);
// The question asked before "Kaydet" replaces an applied program of the same name; empty
// when the term folder has none.
std::string AppliedProgramOverwriteQuestion(const TIOObj& io, const std::string& name);
// Packs the set in "tmp" as the applied program "<name>.rar" of the term folder.
// Throws IoError with the name check's message for a name that cannot be a file name.
fs::path SaveAppliedProgram(const TIOObj& io, const std::string& name);
// As above from the set in another folder.
fs::path SaveAppliedProgramFrom(const TIOObj& io, const fs::path& folder, const std::string& name);
// The program editor's two ends: unpack and read; write the changed files and pack
// them back into the same archive.
void OpenProgramForEdit(const TIOObj& io, TPrmObj& prm, const fs::path& archive);
void CloseProgramEdit(const TIOObj& io, TPrmObj& prm, const fs::path& archive);
// Packs the set in "tmp" into another archive (the one "Ders Programları" chose).
void PackTempInto(const TIOObj& io, const fs::path& archive);

}  // namespace dersova
