/*
 * Answers the catalogue's questions about the scheme files of the Program folder through Platform:
 * listing them, building their paths, creating an empty one, recycling one, renaming one and the
 * rules a name follows. Every path is the Program folder with one trailing delimiter plus the file
 * name as stored. Each action first checks the kind of entry at its path and reports the result as
 * a bool or a RenameOutcome.
 */
#include "catalogue/SchemeFiles.h"

#include "cleanup/CleanupEngine.h"
#include "platform/Platform.h"
#include "storage/SchemeTree.h"
#include "storage/TreeStream.h"
#include "text/Text.h"

namespace tidora {

namespace {

constexpr std::string_view kExtension = ".kqs";

char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Folds only 'A'–'Z', so bytes of double-byte characters are compared exactly as stored.
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) {
            return false;
        }
    }
    return true;
}

std::string InProgramFolder(Platform& platform, std::string_view fileName) {
    return IncludeTrailingPathDelimiter(platform.programFolder()) + std::string(fileName);
}

}  // namespace

bool IsSchemeFileName(std::string_view fileName) {
    // "." is never the second byte of a double-byte character, so the last four bytes are
    // the extension whenever they read ".kqs".
    return fileName.size() >= kExtension.size() &&
           EqualIgnoringAsciiCase(fileName.substr(fileName.size() - kExtension.size()), kExtension);
}

std::vector<SchemeFile> ListSchemeFiles(Platform& platform) {
    std::vector<SchemeFile> schemes;
    platform.listDirectory(IncludeTrailingPathDelimiter(platform.programFolder()),
                           [&](const DirectoryEntry& entry) {
                               if (entry.isDirectory() || !IsSchemeFileName(entry.name())) {
                                   return;
                               }
                               std::string fileName(entry.name());
                               // IsSchemeFileName guarantees at least four bytes, so this drops
                               // exactly the extension: "Daily.KQS" gives "Daily".
                               std::string name = fileName.substr(0, fileName.size() - 4);
                               schemes.push_back({std::move(name), std::move(fileName)});
                           });
    return schemes;
}

std::string SchemeFileFullPath(Platform& platform, const SchemeFile& scheme) {
    return InProgramFolder(platform, scheme.fileName);
}

SchemeFile NewSchemeFile(std::string name) {
    // IsSchemeFileName ignores case, so ListSchemeFiles still finds a file created with this
    // upper-case extension.
    std::string fileName = name + ".KQS";
    return {std::move(name), std::move(fileName)};
}

bool CreateEmptyScheme(Platform& platform, const SchemeFile& scheme) {
    const std::string path = SchemeFileFullPath(platform, scheme);
    // Any entry there, file or folder, stops the write.
    if (platform.entryKind(path) != EntryKind::None) {
        return false;  // never written over an existing file
    }
    SchemeTree empty;
    return SaveTreeToFile(platform, path, empty.tree()).ok();
}

bool RecycleScheme(Platform& platform, const SchemeFile& scheme) {
    const std::string path = SchemeFileFullPath(platform, scheme);
    // A folder with the scheme's file name is not recycled; only a regular file is.
    if (platform.entryKind(path) != EntryKind::File) {
        return false;
    }
    return MoveToRecycleBin(platform, path);
}

bool IsForbiddenNameCharacter(char16_t character) {
    return kForbiddenNameCharacters.find(character) != std::u16string_view::npos;
}

std::u16string ForbiddenCharactersMessage() {
    std::u16string text = u"文件名不能包含下列字符之一:\n";
    for (std::size_t i = 0; i < kForbiddenNameCharacters.size(); ++i) {
        if (i > 0) {
            text += u' ';
        }
        text += kForbiddenNameCharacters[i];
    }
    return text;
}

RenameOutcome RenameScheme(Platform& platform, SchemeFile& scheme, std::string_view typedText) {
    const std::string oldPath = SchemeFileFullPath(platform, scheme);
    if (platform.entryKind(oldPath) != EntryKind::File) {
        return RenameOutcome::MissingFile;
    }
    // Only spaces are trimmed: "  Daily  " becomes "Daily"; tabs and other blanks stay.
    std::string newName = TrimChar(typedText, ' ');
    if (newName.empty()) {
        return RenameOutcome::EmptyName;
    }
    // The comparison is exact, so "Daily" to "daily" goes on and renames the file.
    if (newName == scheme.name) {
        return RenameOutcome::Unchanged;
    }
    SchemeFile renamed{newName, newName + std::string(kExtension)};
    const std::string newPath = SchemeFileFullPath(platform, renamed);
    // A change of letter case only finds the scheme's own file under the new name.
    if (!EqualIgnoringAsciiCase(newName, scheme.name) &&
        platform.entryKind(newPath) != EntryKind::None) {
        return RenameOutcome::NameTaken;
    }
    if (!platform.renameFile(oldPath, newPath)) {
        return RenameOutcome::Failed;
    }
    // The scheme changes only after the rename succeeds, so every failure leaves it naming the old
    // file.
    scheme = std::move(renamed);
    return RenameOutcome::Renamed;
}

}  // namespace tidora
