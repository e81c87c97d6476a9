// The recycle bin as a freedesktop.org Trash: restorable, never a deletion in disguise.

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <utility>

#include "PlatformTestSupport.h"
#include "platform/posix/Trash.h"
#include "support/Privileges.h"
#include "support/SwapBeforeRename.h"

namespace tidora {
namespace {

namespace fs = std::filesystem;

class RecycleBinTest : public SandboxFixture {
protected:
    void SetUp() override { localTime({2024, 5, 1, 8, 30, 5, 0}); }
    std::string files() const { return trashFolder() + "/files"; }
    std::string info() const { return trashFolder() + "/info"; }
    std::string read(const std::string& host) const {
        std::ifstream in(host);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(RecycleBinTest, AMovedFileHasAValidTrashInfoAndCanBeMovedBack) {
    file("C:\\Temp\\my \xE6\x96\x87\xE4\xBB\xB6.txt", "content");  // "my 文件.txt"
    std::string original = hostPath("C:\\Temp\\my \xE6\x96\x87\xE4\xBB\xB6.txt");
    ASSERT_TRUE(platform().moveToRecycleBin(Cp936("C:\\Temp\\my \xE6\x96\x87\xE4\xBB\xB6.txt")));
    EXPECT_FALSE(fs::exists(original));

    std::string name = "my \xE6\x96\x87\xE4\xBB\xB6.txt";
    std::string expectedPath = hostPath("C:\\Temp") + "/my%20%E6%96%87%E4%BB%B6.txt";
    EXPECT_EQ(read(info() + "/" + name + ".trashinfo"),
              "[Trash Info]\nPath=" + expectedPath + "\nDeletionDate=2024-05-01T08:30:05\n");

    // A file manager restores by moving the file back to the recorded path.
    fs::rename(files() + "/" + name, original);
    EXPECT_EQ(read(original), "content");
}

TEST_F(RecycleBinTest, OnlyAnEmptyFolderGoesAndNamesDoNotCollide) {
    file("C:\\a\\x.log", "1");
    file("C:\\b\\x.log", "2");
    file("C:\\dir\\inner\\deep.tmp", "3");
    folder("C:\\empty");
    ::chmod(hostPath("C:\\empty").c_str(), 0750);
    Platform& platform = this->platform();
    ASSERT_TRUE(platform.moveToRecycleBin("C:\\a\\x.log"));
    ASSERT_TRUE(platform.moveToRecycleBin("C:\\b\\x.log"));
    // A folder that holds anything stays whole where it is, without a record in the bin.
    Status full = platform.moveToRecycleBin("C:\\dir");
    EXPECT_FALSE(full);
    EXPECT_FALSE(full.missing);
    EXPECT_EQ(content("C:\\dir\\inner\\deep.tmp"), "3");
    ASSERT_TRUE(platform.moveToRecycleBin("C:\\empty"));
    EXPECT_FALSE(exists("C:\\empty"));
    EXPECT_EQ(HostNames(files()), (std::vector<std::string>{"empty", "x.log", "x.log.2"}));
    EXPECT_EQ(HostNames(info()), (std::vector<std::string>{"empty.trashinfo", "x.log.2.trashinfo",
                                                           "x.log.trashinfo"}));
    EXPECT_EQ(read(files() + "/x.log.2"), "2");
    struct stat moved;
    ASSERT_EQ(::stat((files() + "/empty").c_str(), &moved), 0);
    EXPECT_EQ(moved.st_mode & 07777, 0750u);                  // it keeps its permissions
    EXPECT_FALSE(platform.moveToRecycleBin("C:\\a\\x.log"));  // already gone
    EXPECT_FALSE(platform.moveToRecycleBin("C:\\"));
}

TEST_F(RecycleBinTest, AMoveThatCannotBeARenameFailsAndTheFileStays) {
    file("C:\\keep.doc", "keep");
    auto calls = std::make_shared<FailingCalls>();
    calls->renameError = EXDEV;
    auto platform = WithCalls(*this, calls);
    EXPECT_FALSE(platform->moveToRecycleBin("C:\\keep.doc"));
    EXPECT_EQ(content("C:\\keep.doc"), "keep");
    EXPECT_TRUE(HostNames(info()).empty());  // no record of a move that did not happen
}

// A name that stands in more folders than ten thousand (Thumbs.db, desktop.ini) still goes to
// the bin every time, numbered on.
TEST_F(RecycleBinTest, TenThousandCopiesOfANameDoNotFillTheBin) {
    file("C:\\Temp\\Thumbs.db", "junk");
    ASSERT_TRUE(platform().moveToRecycleBin("C:\\Temp\\Thumbs.db"));
    for (int n = 2; n <= 10000; ++n) {
        std::ofstream(info() + "/Thumbs.db." + std::to_string(n) + ".trashinfo");
    }
    file("C:\\Temp\\Thumbs.db", "more junk");
    ASSERT_TRUE(platform().moveToRecycleBin("C:\\Temp\\Thumbs.db"));
    EXPECT_EQ(read(files() + "/Thumbs.db.10001"), "more junk");
}

// A file row's path holds a folder by the time the rename runs (another program swapped them
// between the look and the move): the folder must not go to the bin with everything in it.
TEST_F(RecycleBinTest, AFileThatTurnsIntoAFolderDuringTheMoveIsPutBack) {
    file("C:\\Temp\\a.tmp", "junk");
    auto calls = std::make_shared<SwapBeforeRename>();
    auto platform = WithCalls(*this, calls);
    calls->swap = [&] {
        fs::remove(hostPath("C:\\Temp\\a.tmp"));
        file("C:\\Temp\\a.tmp\\work.doc", "precious");
    };
    Status moved = platform->moveToRecycleBin("C:\\Temp\\a.tmp");
    EXPECT_FALSE(moved);
    EXPECT_FALSE(moved.missing);
    EXPECT_EQ(content("C:\\Temp\\a.tmp\\work.doc"), "precious");
    EXPECT_TRUE(HostNames(files()).empty());
    EXPECT_TRUE(HostNames(info()).empty());
}

// A trash folder that belongs to someone else is refused before anything is made inside it.
TEST_F(RecycleBinTest, SomeoneElsesTrashIsRefusedUntouched) {
    if (!RunningAsRoot()) {
        GTEST_SKIP() << "giving a folder to another user needs root";
    }
    file("C:\\a.tmp");
    fs::create_directories(trashFolder());
    ASSERT_EQ(::chown(trashFolder().c_str(), 65534, 65534), 0);
    EXPECT_FALSE(platform().moveToRecycleBin("C:\\a.tmp"));
    EXPECT_TRUE(exists("C:\\a.tmp"));
    EXPECT_TRUE(HostNames(trashFolder()).empty());
}

TEST_F(RecycleBinTest, EmptyingRemovesEverythingAndFollowsNoLink) {
    Sandbox outside;
    outside.file("C:\\precious.doc", "keep");
    file("C:\\a.tmp");
    Platform& platform = this->platform();
    ASSERT_TRUE(platform.moveToRecycleBin("C:\\a.tmp"));
    // A whole tree in the bin, as a file manager puts it there.
    std::filesystem::create_directories(files() + "/dir/ro");
    std::ofstream(files() + "/dir/ro/f.tmp") << "x";
    std::ofstream(info() + "/dir.trashinfo") << "[Trash Info]\nPath=/dir\n";
    std::filesystem::create_symlink(outside.hostPath("C:\\"), files() + "/dir/link");
    // An entry that is itself a link to a folder goes as a link, with its record after it.
    std::filesystem::create_directory_symlink(outside.hostPath("C:\\"), files() + "/toplink");
    std::ofstream(info() + "/toplink.trashinfo") << "[Trash Info]\nPath=/toplink\n";
    ::chmod((files() + "/dir/ro").c_str(), 0500);
    std::ofstream(files() + "/orphan") << "no record";

    EXPECT_TRUE(platform.emptyRecycleBin());
    EXPECT_TRUE(HostNames(files()).empty());
    EXPECT_TRUE(HostNames(info()).empty());
    EXPECT_EQ(outside.content("C:\\precious.doc"), "keep");
    EXPECT_TRUE(platform.emptyRecycleBin());  // an empty bin is no error
}

// Each entry's file goes before its record: a file that cannot be removed keeps the record that
// makes it restorable, and the emptying says it failed.
TEST_F(RecycleBinTest, AnEntryThatCannotBeRemovedKeepsItsRecord) {
    file("C:\\stuck.tmp");
    file("C:\\gone.tmp");
    auto calls = std::make_shared<FailingCalls>();
    calls->unremovable = "stuck.tmp";
    auto platform = WithCalls(*this, calls);
    ASSERT_TRUE(platform->moveToRecycleBin("C:\\stuck.tmp"));
    ASSERT_TRUE(platform->moveToRecycleBin("C:\\gone.tmp"));

    EXPECT_FALSE(platform->emptyRecycleBin());
    EXPECT_EQ(HostNames(files()), (std::vector<std::string>{"stuck.tmp"}));
    EXPECT_EQ(HostNames(info()), (std::vector<std::string>{"stuck.tmp.trashinfo"}));
}

// A .trashinfo's name is all the emptying knows of its file. "..trashinfo" and
// "...trashinfo" would name the files folder and the trash folder themselves.
TEST_F(RecycleBinTest, EmptyingStaysInsideTheFilesFolderWhateverTheRecordsAreNamed) {
    file("C:\\a.tmp");
    Platform& platform = this->platform();
    ASSERT_TRUE(platform.moveToRecycleBin("C:\\a.tmp"));
    std::ofstream(trashFolder() + "/directorysizes") << "kept beside files and info";
    for (const char* record : {"..trashinfo", "...trashinfo", ".trashinfo"}) {
        std::ofstream(info() + "/" + record) << "[Trash Info]\n";
    }

    (void)platform.emptyRecycleBin();  // the odd records may be reported; the outcome is below
    EXPECT_TRUE(HostNames(files()).empty());
    EXPECT_EQ(read(trashFolder() + "/directorysizes"), "kept beside files and info");
    EXPECT_EQ(HostNames(trashFolder()),
              (std::vector<std::string>{"directorysizes", "files", "info"}));
}

TEST(TrashPathTest, EncodesEverythingButUnreservedCharactersAndSlashes) {
    EXPECT_EQ(posix::EncodeTrashPath("/a b/c%d/e~f_g-h.i"), "/a%20b/c%25d/e~f_g-h.i");
    EXPECT_EQ(posix::EncodeTrashPath("/\xE4\xB8\xB4"), "/%E4%B8%B4");
}

// Files on another file system: the volume's own trash, or no move at all. Needs a second local
// file system (/dev/shm) beside the one holding the sandbox.
class VolumeTrashTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/dev/shm/tidora-volume-XXXXXX";
        if (!::mkdtemp(pattern)) {
            GTEST_SKIP() << "no /dev/shm";
        }
        volume_ = pattern;
        struct stat a {
        }, b{};
        ::stat(volume_.c_str(), &a);
        ::stat(sandbox_.root().c_str(), &b);
        if (a.st_dev == b.st_dev) {
            GTEST_SKIP() << "/dev/shm is on the sandbox's file system";
        }
        std::ofstream(volume_ + "/a.txt") << "volume file";
    }
    void TearDown() override {
        std::error_code error;
        fs::remove_all(volume_, error);
    }

    std::unique_ptr<posix::PosixPlatform> platform(bool volumeTrashes) {
        sandbox_.writeConfig();
        posix::HostConfig config = posix::ReadSandboxConfig(sandbox_.root());
        config.drives['D' - 'A'] = {DriveType::Fixed, volume_};
        config.volumeTrashes = volumeTrashes;
        posix::MountTable mounts(
            {{"/", "ext4", "/dev/vda", 0, 0}, {volume_, "tmpfs", "tmpfs", 0, 0}});
        return std::make_unique<posix::PosixPlatform>(config, nullptr, std::move(mounts));
    }
    std::string ownTrash() const { return volume_ + "/.Trash-" + std::to_string(::getuid()); }

    Sandbox sandbox_;
    std::string volume_;
};

TEST_F(VolumeTrashTest, UsesTheVolumesOwnTrashAndEmptiesIt) {
    auto platform = this->platform(true);
    ASSERT_TRUE(platform->moveToRecycleBin("D:\\a.txt"));
    EXPECT_FALSE(fs::exists(volume_ + "/a.txt"));
    EXPECT_TRUE(fs::exists(ownTrash() + "/files/a.txt"));
    EXPECT_TRUE(fs::exists(ownTrash() + "/info/a.txt.trashinfo"));
    EXPECT_EQ(fs::status(ownTrash()).permissions() & fs::perms::all, fs::perms::owner_all);

    ASSERT_TRUE(platform->emptyRecycleBin());
    EXPECT_TRUE(HostNames(ownTrash() + "/files").empty());
}

// A shared .Trash whose folder for this user belongs to someone else is no trash of the user's:
// the volume's .Trash-$uid takes its place.
TEST_F(VolumeTrashTest, SomeoneElsesFolderInTheSharedTrashFallsBackToTheUsersOwn) {
    if (!RunningAsRoot()) {
        GTEST_SKIP() << "giving a folder to another user needs root";
    }
    const std::string shared = volume_ + "/.Trash";
    const std::string foreign = shared + "/" + std::to_string(::getuid());
    fs::create_directories(foreign);
    fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit);
    ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);

    ASSERT_TRUE(platform(true)->moveToRecycleBin("D:\\a.txt"));
    EXPECT_TRUE(fs::exists(ownTrash() + "/files/a.txt"));
    EXPECT_TRUE(HostNames(foreign).empty());
}

TEST_F(VolumeTrashTest, WithoutAUsableTrashTheFileStays) {
    // Without volume trashes (the sandbox), and with the volume's trash name taken by a link.
    EXPECT_FALSE(platform(false)->moveToRecycleBin("D:\\a.txt"));
    fs::create_directory(volume_ + "/elsewhere");
    fs::create_directory_symlink(volume_ + "/elsewhere", ownTrash());
    EXPECT_FALSE(platform(true)->moveToRecycleBin("D:\\a.txt"));

    EXPECT_TRUE(fs::exists(volume_ + "/a.txt"));
    EXPECT_TRUE(HostNames(volume_ + "/elsewhere").empty());
}

// Anyone may create names in a volume's top folder. A shared .Trash that is a link, or a
// user trash that belongs to someone else, leads somewhere the user never put anything: it is
// left alone.
TEST_F(VolumeTrashTest, EmptyingLeavesTrashesItCannotTrust) {
    const std::string uid = std::to_string(::getuid());
    const std::string elsewhere = volume_ + "/elsewhere";
    fs::create_directories(elsewhere + "/" + uid + "/files");
    fs::create_directories(elsewhere + "/" + uid + "/info");
    std::ofstream(elsewhere + "/" + uid + "/files/precious.doc") << "keep";
    std::ofstream(elsewhere + "/" + uid + "/info/precious.doc.trashinfo") << "[Trash Info]\n";
    fs::permissions(elsewhere, fs::perms::sticky_bit, fs::perm_options::add);
    fs::create_directory_symlink(elsewhere, volume_ + "/.Trash");

    ASSERT_TRUE(platform(true)->emptyRecycleBin());
    EXPECT_TRUE(fs::exists(elsewhere + "/" + uid + "/files/precious.doc"));
    EXPECT_TRUE(fs::exists(elsewhere + "/" + uid + "/info/precious.doc.trashinfo"));
}

}  // namespace
}  // namespace tidora
