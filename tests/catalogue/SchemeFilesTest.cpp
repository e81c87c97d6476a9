/*
 * Unit tests for the scheme file functions on a sandboxed Program folder at C:\Tidora. They cover
 * listing .kqs files, picking a free name for a new scheme and writing it as an empty tree, moving
 * a scheme to the trash, renaming it, and the characters a name may not hold. The fixture puts
 * files into the folder and reads them back through host paths, so most tests check the folder's
 * exact contents afterwards, not just the return value.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/SchemeFiles.h"
#include "storage/SchemeTree.h"
#include "storage/TreeStream.h"
#include "support/ProgramFolderFixture.h"
#include "text/Text.h"

namespace tidora {
namespace {

class SchemeFilesTest : public ProgramFolderFixture {
protected:
    // Names come back in the order ListSchemeFiles gives them.
    std::vector<std::string> listedNames() {
        std::vector<std::string> names;
        for (const auto& scheme : ListSchemeFiles(platform())) {
            names.push_back(scheme.name);
        }
        return names;
    }
    bool inTrash(std::string_view hostName) const {
        return std::filesystem::exists(trashFolder() + "/files/" + std::string(hostName));
    }
    // Returns the sorted host file names in the Program folder, so tests can compare the folder's
    // whole contents.
    std::vector<std::string> programFiles() const {
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(hostPath("C:\\Tidora"))) {
            files.push_back(entry.path().filename().string());
        }
        std::sort(files.begin(), files.end());
        return files;
    }
};

// Only regular files whose last four characters read .KQS, in any case, count. ".kqs" alone gives
// an empty name, while .kqs.bak, .kqsx and a folder named folder.kqs are skipped.
TEST_F(SchemeFilesTest, ListsKqsFilesOfAnyLetterCaseInDirectoryOrder) {
    put("daily.kqs", "x");
    put("Weekly.KQS", "x");
    put("mixed.Kqs", "x");
    put(".kqs", "x");
    put("notes.txt", "x");
    put("backup.kqs.bak", "x");
    put("long.kqsx", "x");
    put("浏览器缓存.kqs", "x");
    folder("C:\\Tidora\\folder.kqs");

    // The catalogue keeps the order the directory listing gives, unsorted.
    std::vector<std::string> expected;
    // The expected list walks the same directory listing, so the test accepts whatever order the
    // platform gives.
    platform().listDirectory("C:\\Tidora\\", [&](const DirectoryEntry& entry) {
        const std::string name(entry.name());
        if (!entry.isDirectory() && name.size() >= 4 &&
            UpperCaseText(name.substr(name.size() - 4)) == ".KQS") {
            expected.push_back(name.substr(0, name.size() - 4));
        }
    });
    EXPECT_EQ(listedNames(), expected);

    std::vector<std::string> sorted = listedNames();
    std::sort(sorted.begin(), sorted.end());
    // Sorted as bytes: the empty name comes first, uppercase before lowercase, and the Cp936 name
    // last.
    EXPECT_EQ(sorted,
              (std::vector<std::string>{"", "Weekly", "daily", "mixed", Cp936("浏览器缓存")}));
    for (const auto& scheme : ListSchemeFiles(platform())) {
        // fileName is the name followed by the on-disk extension in its own letter case, so it is
        // four characters longer.
        EXPECT_EQ(scheme.fileName.substr(0, scheme.name.size()), scheme.name);
        EXPECT_EQ(scheme.fileName.size(), scheme.name.size() + 4);
    }
}

TEST_F(SchemeFilesTest, EmptyOrMissingProgramFolderListsNothing) {
    EXPECT_TRUE(listedNames().empty());
    // A Program folder that does not exist also lists nothing.
    programFolder("C:\\Nowhere\\");
    EXPECT_TRUE(listedNames().empty());
}

TEST_F(SchemeFilesTest, NewSchemeTakesTheFirstFreeNumberAndIsAnEmptyTree) {
    put("新建清理方案 (1).kqs", "x");
    put("新建清理方案 (3).KQS", "x");
    // Numbers 1 and 3 are taken, so 2 is the first free one, whichever extension case holds the
    // taken ones.
    const std::string name = NextFreeName(listedNames(), kNewSchemeBase);
    EXPECT_EQ(name, Cp936("新建清理方案 (2)"));

    const SchemeFile scheme = NewSchemeFile(name);
    ASSERT_TRUE(CreateEmptyScheme(platform(), scheme));
    ASSERT_TRUE(has("新建清理方案 (2).KQS"));

    SchemeTree empty;
    // The new file holds exactly the encoding of an empty tree and opens again as a scheme. Only
    // one file is added, making three in all.
    const auto bytes = EncodeTree(empty.tree());
    EXPECT_EQ(text("新建清理方案 (2).KQS"), std::string(bytes.begin(), bytes.end()));
    SchemeTree loaded;
    EXPECT_TRUE(loaded.OpenScheme(platform(), SchemeFileFullPath(platform(), scheme)).opened);
    EXPECT_EQ(programFiles().size(), 3u);
}

TEST_F(SchemeFilesTest, NewSchemeThatCannotBeWrittenIsRefused) {
    FailingPlatform failing(platform());
    failing.writesFail = true;
    // When the write fails, the call returns false and no file is left behind.
    EXPECT_FALSE(CreateEmptyScheme(failing, NewSchemeFile("a")));
    EXPECT_FALSE(has("a.KQS"));
}

TEST_F(SchemeFilesTest, RecyclesExactlyTheChosenFile) {
    put("a.kqs", "lower");
    // These two files differ only in case. Recycling the entry named A must move A.KQS and leave
    // a.kqs with its content.
    put("A.KQS", "upper");
    put("other.kqs", "other");
    std::vector<SchemeFile> schemes = ListSchemeFiles(platform());
    auto upper = std::find_if(schemes.begin(), schemes.end(),
                              [](const SchemeFile& s) { return s.name == "A"; });
    ASSERT_NE(upper, schemes.end());

    EXPECT_TRUE(RecycleScheme(platform(), *upper));
    EXPECT_EQ(programFiles(), (std::vector<std::string>{"a.kqs", "other.kqs"}));
    EXPECT_TRUE(inTrash("A.KQS"));
    EXPECT_EQ(text("a.kqs"), "lower");
}

TEST_F(SchemeFilesTest, RecyclingAMissingSchemeTouchesNothing) {
    put("other.kqs", "other");
    // A missing scheme returns false, and not even the trash's files folder is created.
    EXPECT_FALSE(RecycleScheme(platform(), NewSchemeFile("gone")));
    EXPECT_EQ(programFiles(), (std::vector<std::string>{"other.kqs"}));
    EXPECT_FALSE(std::filesystem::exists(trashFolder() + "/files"));
}

// Each case starts from old.kqs and other.KQS. Typed text is trimmed and the old .kqs extension is
// kept. A change of case alone renames, the same name is Unchanged, a name matching other.KQS in
// any case is NameTaken, and blank input is EmptyName.
TEST_F(SchemeFilesTest, RenameRules) {
    struct Case {
        const char* typed;
        RenameOutcome outcome;
        std::vector<std::string> files;  // the Program folder afterwards, sorted
        const char* name;                // the scheme's name afterwards
    };
    // clang-format off
    const Case cases[] = {
        {"  Weekly  ", RenameOutcome::Renamed,     {"Weekly.kqs", "other.KQS"}, "Weekly"},
        {"Old",        RenameOutcome::Renamed,     {"Old.kqs", "other.KQS"},    "Old"},
        {"old",        RenameOutcome::Unchanged,   {"old.kqs", "other.KQS"},    "old"},
        {"other",      RenameOutcome::NameTaken,   {"old.kqs", "other.KQS"},    "old"},
        {"OTHER",      RenameOutcome::NameTaken,   {"old.kqs", "other.KQS"},    "old"},
        {"   ",        RenameOutcome::EmptyName,   {"old.kqs", "other.KQS"},    "old"},
        {"",           RenameOutcome::EmptyName,   {"old.kqs", "other.KQS"},    "old"},
    };
    // clang-format on
    for (const Case& c : cases) {
        // The folder is rebuilt for every case, so one case's rename cannot affect the next.
        std::filesystem::remove_all(hostPath("C:\\Tidora"));
        folder("C:\\Tidora");
        put("old.kqs", "scheme");
        put("other.KQS", "other");
        SchemeFile scheme{"old", "old.kqs"};
        EXPECT_EQ(RenameScheme(platform(), scheme, c.typed), c.outcome) << c.typed;
        EXPECT_EQ(programFiles(), c.files) << c.typed;
        EXPECT_EQ(scheme.name, c.name) << c.typed;
        // Whatever the outcome, the file the scheme now points to still holds the original
        // content.
        EXPECT_EQ(content(SchemeFileFullPath(platform(), scheme)), "scheme") << c.typed;
    }
}

TEST_F(SchemeFilesTest, RenamingAMissingSchemeDoesNothing) {
    put("other.kqs", "other");
    SchemeFile scheme{"gone", "gone.kqs"};
    // A scheme whose file is gone reports MissingFile and leaves the folder alone.
    EXPECT_EQ(RenameScheme(platform(), scheme, "new"), RenameOutcome::MissingFile);
    EXPECT_EQ(programFiles(), (std::vector<std::string>{"other.kqs"}));
}

TEST(SchemeNameRules, NineCharactersAreForbidden) {
    // Exactly these nine characters are refused; dot, space, brackets, the apostrophe and a CJK
    // character are allowed.
    for (char16_t c : std::u16string_view(u"\\/:*?\"<>|")) {
        EXPECT_TRUE(IsForbiddenNameCharacter(c)) << static_cast<int>(c);
    }
    for (char16_t c : std::u16string_view(u"a. ()-_[]'清")) {
        EXPECT_FALSE(IsForbiddenNameCharacter(c)) << static_cast<int>(c);
    }
    EXPECT_EQ(ForbiddenCharactersMessage(), u"文件名不能包含下列字符之一:\n\\ / : * ? \" < > |");
}

}  // namespace
}  // namespace tidora
