#include <gtest/gtest.h>

#include <string>

#include "TestWorld.h"
#include "platform/win32/Win32Platform.h"

namespace tidora {
namespace {

using testing::EnvironmentValue;
using testing::TestFolder;

// Only in the prepared world, whose recycle bin is a temporary folder: never the user's own.
class Win32RecycleBin : public ::testing::Test {
protected:
    void SetUp() override {
        auto folder = EnvironmentValue(L"TIDORA_TEST_TRASH");
        if (!folder) {
            GTEST_SKIP() << "needs the recycle bin that scripts/test-windows prepares";
        }
        trash = *folder;
        if (trash.back() != L'\\') {
            trash += L'\\';
        }
    }
    bool inTrash(const std::wstring& name) const {
        return GetFileAttributesW((trash + name).c_str()) != INVALID_FILE_ATTRIBUTES;
    }

    win32::Win32Platform platform;
    TestFolder folder;
    std::wstring trash;
};

TEST_F(Win32RecycleBin, FilesAndFoldersMoveThereAndCanBeEmptied) {
    folder.file("moved.log", "junk");
    folder.folder("moved-folder");
    folder.file("moved-folder\\inner.tmp", "junk");

    EXPECT_TRUE(platform.moveToRecycleBin(folder.path("moved.log")));
    EXPECT_TRUE(platform.moveToRecycleBin(folder.path("moved-folder\\")));
    EXPECT_FALSE(folder.exists("moved.log"));
    EXPECT_FALSE(folder.exists("moved-folder"));
    EXPECT_TRUE(inTrash(L"moved.log"));
    EXPECT_TRUE(inTrash(L"moved-folder\\inner.tmp"));

    EXPECT_TRUE(platform.emptyRecycleBin());
    EXPECT_FALSE(inTrash(L"moved.log"));
    if (!testing::RunningUnderWine()) {  // Wine's emptying leaves folders in the bin
        EXPECT_FALSE(inTrash(L"moved-folder"));
    }
}

TEST_F(Win32RecycleBin, AMoveThatCannotBeDoneLeavesTheFileInPlace) {
    // Held open without sharing: the shell cannot move it and must not delete it instead.
    folder.file("in-use.log", "junk");
    HANDLE held = CreateFileW(folder.wide("in-use.log").c_str(), GENERIC_READ, 0, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(platform.moveToRecycleBin(folder.path("in-use.log")));
    CloseHandle(held);
    EXPECT_TRUE(folder.exists("in-use.log"));
    EXPECT_FALSE(inTrash(L"in-use.log"));

    EXPECT_FALSE(platform.moveToRecycleBin(folder.path("missing.log")));
}

TEST_F(Win32RecycleBin, NamesTheShellWouldReadOtherwiseAreRefused) {
    // The shell drops a final dot or space and expands wildcards: each of these would move a
    // neighbour instead of (or besides) the object named.
    folder.file("junk", "neighbour");
    folder.file("junk.", "named");
    folder.file("a.log", "neighbour");
    folder.folder("sub ");
    for (const char* name : {"junk.", "*.log", "a.lo?", "sub \\"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(platform.moveToRecycleBin(folder.path(name)));
    }
    for (const char* name : {"junk", "junk.", "a.log", "sub "}) {
        EXPECT_TRUE(folder.exists(name)) << name;
    }
}

TEST_F(Win32RecycleBin, OnlyFixedDrivesAreUsed) {
    // A drive without a recycle bin would make the shell delete for good.
    auto drive = EnvironmentValue(L"TIDORA_TEST_REMOVABLE");
    if (!drive) {
        GTEST_SKIP() << "needs a removable drive";
    }
    const std::wstring file = drive->substr(0, 1) + L":\\kept.log";
    HANDLE handle = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    CloseHandle(handle);
    EXPECT_FALSE(platform.moveToRecycleBin(std::string(1, char(drive->at(0))) + ":\\kept.log"));
    EXPECT_NE(GetFileAttributesW(file.c_str()), INVALID_FILE_ATTRIBUTES);
    DeleteFileW(file.c_str());
}

}  // namespace
}  // namespace tidora
