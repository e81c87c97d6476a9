#pragma once

// The scheme files of the Program folder as the catalogue sees them: which files are schemes,
// making a new empty one, moving one to the recycle bin, giving one a new name, and the rules a
// new name has to follow. Plain C++: the catalogue's controls only show what these answer.

#include <string>
#include <string_view>
#include <vector>

namespace tidora {

class Platform;

// One scheme file: the name the catalogue shows and the file name as the folder stores it.
struct SchemeFile {
    std::string name;      // the file name without its last four characters
    std::string fileName;  // e.g. "Daily.KQS"
};

// The base of the names of new schemes, with its trailing space: "新建清理方案 ".
inline constexpr std::string_view kNewSchemeBase =
    "\xD0\xC2\xBD\xA8\xC7\xE5\xC0\xED\xB7\xBD\xB0\xB8 ";

// True when a file name ends in ".kqs", letters compared without regard to case.
bool IsSchemeFileName(std::string_view fileName);

// Every file (no folder) of the Program folder whose name ends in ".kqs", in the order the
// directory listing returns them.
std::vector<SchemeFile> ListSchemeFiles(Platform& platform);

// The full path of a listed scheme: the Program folder and the file name as stored, so that two
// files differing only in letter case are never mistaken for each other.
std::string SchemeFileFullPath(Platform& platform, const SchemeFile& scheme);

// A new scheme's file: the name with ".KQS".
SchemeFile NewSchemeFile(std::string name);
// Writes a scheme without nodes (the stream identifier and a root child count of zero) to the
// scheme's file. False when it could not be written or something already has that name.
bool CreateEmptyScheme(Platform& platform, const SchemeFile& scheme);

// Moves that one scheme file to the recycle bin. False when there is no such file or the move
// failed; nothing else is touched either way.
bool RecycleScheme(Platform& platform, const SchemeFile& scheme);

// The characters a file name cannot hold.
inline constexpr std::u16string_view kForbiddenNameCharacters = u"\\/:*?\"<>|";
bool IsForbiddenNameCharacter(char16_t character);
// "文件名不能包含下列字符之一:", a line break and the nine characters separated by spaces.
std::u16string ForbiddenCharactersMessage();

enum class RenameOutcome {
    Renamed,      // the file has the new name
    Unchanged,    // the new name is the old one: nothing to do
    MissingFile,  // the scheme's file is gone
    EmptyName,    // nothing but spaces was typed
    NameTaken,    // another file already has the new name
    Failed,       // the file system refused
};

// Renames a scheme's file to the typed text with its leading and trailing spaces removed, plus
// ".kqs". When renamed, the scheme holds the new name and file name.
RenameOutcome RenameScheme(Platform& platform, SchemeFile& scheme, std::string_view typedText);

}  // namespace tidora
