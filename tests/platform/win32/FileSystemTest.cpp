/*
 * Exercises the Win32 platform's file operations against real folders: listing, entry kinds,
 * lookup, deletion, clearing attributes, paths past MAX_PATH, whole-file writes, renaming, and how
 * links are treated. Each test gets a fresh TestFolder. Paths handed to the platform are program
 * text (code page 936 / GB18030) built by TestFolder::path or Program, while the test's own checks
 * use wide "\\?\" paths, so the two sides never share a conversion. ListAll turns a listing into a
 * map keyed by name, so a whole listing compares in one expectation. The link tests derive from
 * the same fixture but skip unless the prepared world names its link folder.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "platform/win32/Win32Platform.h"
#include "text/Encoding.h"

namespace tidora {
namespace {

using testing::EnvironmentValue;
using testing::Program;
using testing::TestFolder;

// One listed entry as the tests compare it; the defaulted equality lets whole maps of entries be
// compared at once.
struct Listed {
    bool isDirectory;
    std::uint64_t size;
    bool operator==(const Listed&) const = default;
};

// Gathers every entry the callback receives into a map keyed by name, so the order of the listing
// does not matter. When `listed` is given it receives whether the listing itself succeeded,
// because an empty map alone cannot tell an empty folder from a refusal.
std::map<std::string, Listed> ListAll(Platform& platform, const std::string& folder,
                                      bool* listed = nullptr) {
    std::map<std::string, Listed> entries;
    const bool ok = platform.listDirectory(folder, [&](const DirectoryEntry& entry) {
        entries[std::string(entry.name())] = {entry.isDirectory(), entry.size()};
    });
    if (listed) {
        *listed = ok;
    }
    return entries;
}

class Win32FileSystem : public ::testing::Test {
protected:
    win32::Win32Platform platform;
    TestFolder folder;
};

// The hidden and system file must still be listed. A folder is expected with size 0, and "." and
// ".." are absent from the expected map, so the listing must leave them out.
TEST_F(Win32FileSystem, ListsNamesKindsAndSizesWithHiddenAndSystemEntries) {
    folder.file("a.log", "12345");
    folder.file("hidden.tmp", "x");
    SetFileAttributesW(folder.wide("hidden.tmp").c_str(),
                       FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    folder.folder("sub");
    folder.file("sub\\inner.txt", "abc");

    bool listed = false;
    const auto entries = ListAll(platform, folder.path(), &listed);
    EXPECT_TRUE(listed);
    const std::map<std::string, Listed> expected = {
        {"a.log", {false, 5}}, {"hidden.tmp", {false, 1}}, {"sub", {true, 0}}};
    EXPECT_EQ(entries, expected);
    // A folder path ending in a backslash lists that subfolder's contents.
    EXPECT_EQ(ListAll(platform, folder.path("sub\\")).count("inner.txt"), 1u);
}

// A file named with a trailing backslash, a missing folder, a ".." step, a relative path and a
// drive path through ".." must all be refused.
TEST_F(Win32FileSystem, RefusesToListWhatIsNoFolder) {
    folder.file("a.log");
    for (const std::string& path :
         {folder.path("a.log\\"), folder.path("missing\\"), folder.path("..\\"),
          std::string("relative\\"), std::string("Q:\\..\\")}) {
        SCOPED_TRACE(path);
        // Starts true so that a false afterwards can only come from the listing itself.
        bool listed = true;
        ListAll(platform, path, &listed);
        EXPECT_FALSE(listed);
    }
}

// The names are made with UTF-8 wide calls, then reached only through their program-text form, so
// every platform call must convert both ways without losing characters.
TEST_F(Win32FileSystem, NamesOutsideCodePage936AreFoundAndDeleted) {
    // U+1F600 and U+00DF have only four-byte GB18030 forms; U+4E2D is in code page 936.
    const std::string names[] = {"\xF0\x9F\x98\x80.tmp",
                                 "stra\xC3\x9F"
                                 "e.log",
                                 "\xE4\xB8\xAD.txt"};
    for (const std::string& name : names) {
        folder.file(name, "junk");
    }
    const auto entries = ListAll(platform, folder.path());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string program = Program(name);
        ASSERT_EQ(entries.count(program), 1u);
        EXPECT_EQ(platform.entryKind(folder.path() + program), EntryKind::File);
        auto found = platform.findEntry(folder.path() + program);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->name, program);
        // Deletion is confirmed on the wide side under the original UTF-8 name, so the platform
        // removed the same file that was created.
        EXPECT_TRUE(platform.deleteFile(folder.path() + program));
        EXPECT_FALSE(folder.exists(name));
    }
    // Pins one four-byte GB18030 form, so a change in the conversion shows up here and not only as
    // a failed lookup.
    EXPECT_EQ(Program("\xF0\x9F\x98\x80.tmp"), "\x94\x39\xFC\x36.tmp");
}

// Read-only alone, and read-only with hidden and system, are tried in turn.
TEST_F(Win32FileSystem, BlockingAttributesAreClearedSoTheFileCanBeDeleted) {
    const DWORD kinds[] = {FILE_ATTRIBUTE_READONLY,
                           FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM};
    for (DWORD attributes : kinds) {
        SCOPED_TRACE(attributes);
        // The file is made again each round, since the round before deleted it.
        folder.file("locked.log", "x");
        ASSERT_TRUE(SetFileAttributesW(folder.wide("locked.log").c_str(), attributes));
        // deleteFile does not clear blocking attributes on its own; only clearAttributes does.
        EXPECT_FALSE(platform.deleteFile(folder.path("locked.log")));
        EXPECT_TRUE(folder.exists("locked.log"));
        platform.clearAttributes(folder.path("locked.log"));
        const DWORD blocking =
            FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
        EXPECT_EQ(folder.attributes("locked.log") & blocking, 0u);
        EXPECT_TRUE(platform.deleteFile(folder.path("locked.log")));
        EXPECT_FALSE(folder.exists("locked.log"));
    }
}

// deleteFile refuses folders and removeDirectory refuses folders that are not empty.
TEST_F(Win32FileSystem, DeletionTakesFilesAndEmptyFoldersOnly) {
    folder.folder("full");
    folder.file("full\\keep.txt", "x");
    folder.folder("empty");
    EXPECT_FALSE(platform.deleteFile(folder.path("full")));
    EXPECT_FALSE(platform.removeDirectory(folder.path("full\\")));
    EXPECT_TRUE(folder.exists("full\\keep.txt"));
    EXPECT_TRUE(platform.removeDirectory(folder.path("empty\\")));
    EXPECT_FALSE(folder.exists("empty"));
    EXPECT_FALSE(platform.deleteFile(folder.path("missing.txt")));
    // A path through a ".." step is refused even though it names a file that exists.
    EXPECT_FALSE(platform.deleteFile(folder.path("full\\..\\full\\keep.txt")));
    EXPECT_TRUE(folder.exists("full\\keep.txt"));
}

TEST_F(Win32FileSystem, PathsLongerThanMaxPathAreReached) {
    std::string relative;
    const std::string component(60, 'd');
    // Each round adds 61 characters (60 plus a backslash) until the folder path reaches 300, so
    // the file's full path is sure to exceed MAX_PATH (260).
    while (folder.path(relative).size() < 300) {
        relative += component;
        folder.folder(relative);
        relative += "\\";
    }
    folder.file(relative + "deep.log", "deep");
    const std::string deep = folder.path(relative + "deep.log");
    ASSERT_GT(deep.size(), std::size_t(MAX_PATH));

    EXPECT_EQ(platform.entryKind(deep), EntryKind::File);
    EXPECT_EQ(ListAll(platform, folder.path(relative)).count("deep.log"), 1u);
    auto bytes = platform.readFile(deep);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes.value->begin(), bytes.value->end()), "deep");
    EXPECT_TRUE(platform.deleteFile(deep));
    EXPECT_EQ(platform.entryKind(deep), EntryKind::None);
}

TEST_F(Win32FileSystem, WritesWholeFilesAndRenamesWithoutReplacing) {
    const std::vector<std::uint8_t> first = {'o', 'l', 'd'};
    const std::vector<std::uint8_t> second = {'n', 'e', 'w', '!'};
    // The second write replaces the first. Afterwards the folder must hold one entry, so any
    // temporary file used for the write is gone.
    ASSERT_TRUE(platform.writeFileAtomic(folder.path("kqs.ini"), first));
    ASSERT_TRUE(platform.writeFileAtomic(folder.path("kqs.ini"), second));
    EXPECT_EQ(platform.readFile(folder.path("kqs.ini")).value, second);
    EXPECT_EQ(ListAll(platform, folder.path()).size(), 1u);  // no temporary file left

    // A write into a folder that does not exist fails.
    EXPECT_FALSE(platform.writeFileAtomic(folder.path("missing\\kqs.ini"), first));

    // A target that cannot be replaced (held open by another program) keeps its old bytes, and
    // no temporary file stays behind.
    HANDLE held = CreateFileW(folder.wide("kqs.ini").c_str(), GENERIC_READ, FILE_SHARE_READ,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    // The handle allows only read sharing, so the replacement must fail and leave the old bytes.
    EXPECT_FALSE(platform.writeFileAtomic(folder.path("kqs.ini"), first));
    CloseHandle(held);
    EXPECT_EQ(platform.readFile(folder.path("kqs.ini")).value, second);
    EXPECT_EQ(ListAll(platform, folder.path()).size(), 1u);

    folder.file("other.ini", "other");
    // A rename never overwrites an existing target.
    EXPECT_FALSE(platform.renameFile(folder.path("kqs.ini"), folder.path("other.ini")));
    EXPECT_TRUE(platform.renameFile(folder.path("kqs.ini"), folder.path("renamed.ini")));
    EXPECT_EQ(platform.readFile(folder.path("renamed.ini")).value, second);
    EXPECT_FALSE(platform.readFile(folder.path("kqs.ini")));
}

// The links of the prepared world, or links made here on a system that lets the test make them.
class Win32Links : public Win32FileSystem {
protected:
    // The link folder comes from the prepared world, and the test is skipped without it. The wide
    // value is read as UTF-16 units and turned into program text, and a trailing backslash is
    // added so that names can be appended.
    void SetUp() override {
        auto prepared = EnvironmentValue(L"TIDORA_TEST_LINKS");
        if (!prepared) {
            GTEST_SKIP() << "needs the links that scripts/test-windows prepares";
        }
        const auto* units = reinterpret_cast<const char16_t*>(prepared->data());
        links = Utf16ToCp936(std::u16string_view(units, prepared->size())).value_or("");
        if (links.back() != '\\') {
            links += '\\';
        }
    }
    std::string links;
};

// Both link kinds are listed as non-folders while their target is a folder. Listing through the
// folder link is refused, so a walk never enters it.
TEST_F(Win32Links, LinksAreListedAsFilesAndNeverEntered) {
    const auto entries = ListAll(platform, links);
    ASSERT_EQ(entries.count("junction"), 1u);
    ASSERT_EQ(entries.count("filelink"), 1u);
    EXPECT_FALSE(entries.at("junction").isDirectory);
    EXPECT_FALSE(entries.at("filelink").isDirectory);
    EXPECT_TRUE(entries.at("target").isDirectory);
    EXPECT_EQ(platform.entryKind(links + "junction"), EntryKind::File);
    EXPECT_EQ(platform.findEntry(links + "junction")->isDirectory, false);

    bool listed = true;
    ListAll(platform, links + "junction\\", &listed);
    EXPECT_FALSE(listed);
}

// Delete, recycle, rename and folder removal through the folder link all fail, and the file in the
// target stays.
TEST_F(Win32Links, NothingIsRemovedOrChangedThroughALink) {
    const std::string inside = links + "junction\\inside.txt";
    EXPECT_FALSE(platform.deleteFile(inside));
    EXPECT_FALSE(platform.moveToRecycleBin(inside));
    EXPECT_FALSE(platform.renameFile(inside, links + "junction\\moved.txt"));
    EXPECT_FALSE(platform.removeDirectory(links + "junction\\"));
    EXPECT_EQ(platform.entryKind(links + "target\\inside.txt"), EntryKind::File);
}

// Outside Wine the link itself is deleted. Under Wine it is refused. In both cases the target
// folder and its file remain.
TEST_F(Win32Links, AFolderLinkIsDeletedAsALinkAndItsTargetStays) {
    const Status deleted = platform.deleteFile(links + "junction-to-delete");
    if (testing::RunningUnderWine()) {
        // Wine opens the target of a host link: acting on it would reach the folder, so the link
        // is refused and stays.
        EXPECT_FALSE(deleted);
    } else {
        EXPECT_TRUE(deleted) << deleted.error;
        EXPECT_EQ(platform.entryKind(links + "junction-to-delete"), EntryKind::None);
    }
    EXPECT_FALSE(platform.removeDirectory(links + "junction\\"));
    EXPECT_EQ(platform.entryKind(links + "target\\"), EntryKind::Directory);
    EXPECT_EQ(platform.entryKind(links + "target\\inside.txt"), EntryKind::File);
}

// Deleting the file link removes only the link; the file it points to stays.
TEST_F(Win32Links, AFileLinkIsDeletedAsALinkAndItsTargetStays) {
    if (testing::RunningUnderWine()) {
        GTEST_SKIP() << "Wine shows a host link to a file as the file it points to";
    }
    EXPECT_TRUE(platform.deleteFile(links + "filelink-to-delete"));
    EXPECT_EQ(platform.entryKind(links + "filelink-to-delete"), EntryKind::None);
    EXPECT_EQ(platform.entryKind(links + "target\\inside.txt"), EntryKind::File);
}

}  // namespace
}  // namespace tidora
