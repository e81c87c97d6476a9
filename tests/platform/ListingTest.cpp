// Listing folders like FindFirstFileA: what is listed, what is left out, and what a walk holds.

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "PlatformTestSupport.h"

namespace tidora {
namespace {

class ListingTest : public SandboxFixture {};

TEST_F(ListingTest, ListsFilesFoldersHiddenEntriesAndSizes) {
    file("C:\\d\\five.txt", "12345");
    file("C:\\d\\.hidden", "");
    folder("C:\\d\\sub");
    auto entries = List(platform(), "C:\\d\\");
    ASSERT_TRUE(entries.has_value());
    ASSERT_EQ(entries->size(), 3u);
    EXPECT_FALSE(entries->at("five.txt").directory);
    EXPECT_EQ(entries->at("five.txt").size, 5u);
    EXPECT_TRUE(entries->count(".hidden"));
    EXPECT_TRUE(entries->at("sub").directory);
    EXPECT_EQ(entries->at("sub").size, 0u);
}

TEST_F(ListingTest, MissingFoldersAndFilesCannotBeListed) {
    file("C:\\f.txt");
    EXPECT_FALSE(List(platform(), "C:\\nothing\\").has_value());
    EXPECT_FALSE(List(platform(), "C:\\f.txt\\").has_value());
    EXPECT_FALSE(List(platform(), "D:\\").has_value());
}

TEST_F(ListingTest, LinkToAFolderOutsideIsAFileAndIsNotFollowed) {
    Sandbox outside;
    outside.file("C:\\precious.doc", "keep");
    symlink("C:\\d\\out", outside.hostPath("C:\\"));
    Platform& platform = this->platform();

    auto entries = List(platform, "C:\\d\\");
    ASSERT_TRUE(entries.has_value());
    ASSERT_TRUE(entries->count("out"));
    EXPECT_FALSE(entries->at("out").directory);
    EXPECT_EQ(entries->at("out").size, outside.hostPath("C:\\").size());  // the link's own size

    EXPECT_FALSE(List(platform, "C:\\d\\out\\").has_value());
    EXPECT_EQ(platform.entryKind("C:\\d\\out"), EntryKind::File);
    EXPECT_FALSE(platform.removeDirectory("C:\\d\\out"));
    EXPECT_TRUE(platform.deleteFile("C:\\d\\out"));
    EXPECT_FALSE(exists("C:\\d\\out"));
    EXPECT_EQ(outside.content("C:\\precious.doc"), "keep");
}

// A fifo is neither file nor folder, so it is not listed, entryKind reports None and deleteFile
// refuses it. Of the four regular files, only ok.tmp is listed; the names with a backslash, a
// colon or those raw bytes are all left out.
TEST_F(ListingTest, LeavesOutFifosAndNamesThePathModelCannotAddress) {
    folder("C:\\d");
    std::string d = hostPath("C:\\d");
    ASSERT_EQ(::mkfifo((d + "/pipe").c_str(), 0600), 0);
    for (const char* name : {"back\\slash.tmp", "co:lon.tmp", "bad\xff\xfe.tmp", "ok.tmp"}) {
        std::ofstream(d + "/" + name) << "x";
    }
    auto entries = List(platform(), "C:\\d\\");
    ASSERT_TRUE(entries.has_value());
    EXPECT_EQ(entries->size(), 1u);
    EXPECT_TRUE(entries->count("ok.tmp"));
    EXPECT_EQ(platform().entryKind("C:\\d\\pipe"), EntryKind::None);
    EXPECT_FALSE(platform().deleteFile("C:\\d\\pipe"));
    EXPECT_TRUE(std::filesystem::exists(d + "/pipe"));
}

// The file is created under its UTF-8 name on the host, but the listing reports the Cp936 form of
// that name, and deleteFile given that form reaches the same host file.
TEST_F(ListingTest, NameOutsideCodePage936ListsAndDeletesByItsGb18030Form) {
    file("C:\\d\\\xF0\x9F\x98\x80 \xE4\xB8\xB4\xE6\x97\xB6.tmp", "x");  // an emoji and 临时
    std::string name = Cp936("\xF0\x9F\x98\x80 \xE4\xB8\xB4\xE6\x97\xB6.tmp");
    auto entries = List(platform(), "C:\\d\\");
    ASSERT_TRUE(entries.has_value());
    ASSERT_EQ(entries->size(), 1u);
    EXPECT_EQ(entries->begin()->first, name);
    EXPECT_EQ(entries->begin()->second.size, 1u);

    EXPECT_TRUE(platform().deleteFile("C:\\d\\" + name));
    EXPECT_TRUE(HostNames(hostPath("C:\\d")).empty());
}

TEST_F(ListingTest, ExcludedMountPointsAreNotListed) {
    folder("C:\\net");
    folder("C:\\local");
    writeConfig();
    posix::MountTable mounts(
        {{"/", "ext4", "/dev/vda", 0, 0}, {hostPath("C:\\net"), "nfs4", "server:/x", 0, 0}});
    posix::PosixPlatform platform(posix::ReadSandboxConfig(root()), nullptr, std::move(mounts));
    auto entries = List(platform, "C:\\");
    ASSERT_TRUE(entries.has_value());
    EXPECT_FALSE(entries->count("net"));
    EXPECT_TRUE(entries->count("local"));
}

// The host platform reads the real mount table; proc is only checked where /proc exists.
TEST(HostListingTest, TheHostRootLeavesOutVirtualFileSystems) {
    posix::PosixPlatform host(posix::ReadHostConfig());
    auto entries = List(host, "C:\\");
    ASSERT_TRUE(entries.has_value());
    EXPECT_TRUE(entries->count("tmp"));
    if (::access("/proc/self/status", F_OK) == 0) {
        EXPECT_FALSE(entries->count("proc"));
    }
}

// Each entry of /proc/self/fd is one descriptor this process holds, counting the one the iterator
// itself opens.
int OpenDescriptors() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/self/fd")) {
        ++count;
    }
    return count;
}

// The walk recurses from inside listDirectory's callback through 40 nested folders. If a listing
// kept its folder open while it called back, the count would grow by one per level, so
// listDirectory must have let go of the folder before the callback runs.
TEST_F(ListingTest, ADeepWalkHoldsNoDescriptorWhileItVisits) {
    std::string path = "C:\\";
    for (int depth = 0; depth < 40; ++depth) {
        path += "level\\";
    }
    file(path + "leaf.tmp", "x");
    Platform& platform = this->platform();
    int before = OpenDescriptors();
    int most = 0;
    int files = 0;
    // The walk is a std::function so that the lambda can name and call itself.
    std::function<void(const std::string&)> walk = [&](const std::string& folder) {
        platform.listDirectory(folder, [&](const DirectoryEntry& entry) {
            most = std::max(most, OpenDescriptors());
            if (entry.isDirectory()) {
                walk(folder + std::string(entry.name()) + "\\");
            } else {
                ++files;
            }
        });
    };
    walk("C:\\");
    EXPECT_EQ(files, 1);
    EXPECT_LE(most, before + 1);  // the count itself opens /proc/self/fd
}

// The first two fields and the garbage line are skipped, which leaves 3 mounts. After " - " come
// the type and source, "8:17" gives major 8 and minor 17, and \040 is the octal escape for a
// space.
TEST(MountInfoTest, ParsesPointsTypesAndEscapes) {
    const char* text =
        "22 28 0:21 / /proc rw,relatime - proc proc rw\n"
        "40 28 8:17 / /media/my\\040stick rw shared:5 - vfat /dev/sdb1 rw\n"
        "41 28 0:50 / /mnt/share rw - nfs4 server:/export rw\n"
        "garbage line\n";
    auto mounts = posix::ParseMountInfo(text);
    ASSERT_EQ(mounts.size(), 3u);
    EXPECT_EQ(mounts[1].point, "/media/my stick");
    EXPECT_EQ(mounts[1].type, "vfat");
    EXPECT_EQ(mounts[1].major, 8u);
    EXPECT_EQ(mounts[1].minor, 17u);

    posix::MountTable table(mounts);
    // proc and nfs4 mounts are excluded. holdsExcluded is true for /mnt because /mnt/share lies
    // beneath it. mountPointOf returns the deepest mount point above the path, and "/" when no
    // parsed point matches.
    EXPECT_TRUE(table.isExcluded("/proc"));
    EXPECT_TRUE(table.isExcluded("/mnt/share"));
    EXPECT_TRUE(table.holdsExcluded("/mnt"));
    EXPECT_FALSE(table.holdsExcluded("/home"));
    EXPECT_EQ(table.mountPointOf("/mnt/share/a/b"), "/mnt/share");
    EXPECT_EQ(table.mountPointOf("/home/a"), "/");
}

}  // namespace
}  // namespace tidora
