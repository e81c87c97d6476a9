// The sandbox answers the system questions from sandbox.conf; a wrong file says where it is wrong.

#include <stdlib.h>

#include <fstream>

#include "PlatformTestSupport.h"
#include "support/Privileges.h"

namespace tidora {
namespace {

// Cases that need sandbox.conf to hold malformed or unusual text write it through writeRaw instead
// of the fixture's setting helpers.
class SandboxConfigTest : public SandboxFixture {
protected:
    // The stream truncates on open, so each call replaces the whole file; a loop of cases never
    // sees the previous case's text.
    void writeRaw(const std::string& text) { std::ofstream(root() + "/sandbox.conf") << text; }
};

TEST_F(SandboxConfigTest, DriveKindsComeBackAsWindowsDriveTypes) {
    // clang-format off
    const std::pair<char, DriveType> drives[] = {
        {'C', DriveType::Fixed},  {'D', DriveType::Removable}, {'E', DriveType::CdRom},
        {'F', DriveType::Remote}, {'G', DriveType::RamDisk},   {'H', DriveType::Unknown},
        {'K', DriveType::Fixed},
    };
    // clang-format on
    for (auto [letter, kind] : drives) {
        // K is a letter outside the run C to H, so the lookup works for any configured letter.
        addDrive(letter, kind);
    }
    Platform& platform = this->platform();
    for (auto [letter, kind] : drives) {
        // Adding 32 turns an ASCII capital into its lower case, e.g. 'C' (67) becomes 'c' (99), so
        // the drive lookup must ignore case.
        std::string lower(1, static_cast<char>(letter + 32));
        EXPECT_EQ(platform.driveType(lower + ":\\"), kind) << letter;
        // A bare "C:" without the backslash also names the drive's root.
        EXPECT_EQ(platform.driveType(std::string(1, letter) + ":"), kind) << letter;
    }
    // An unconfigured letter, a path below a root and an empty string all answer NoRootDir rather
    // than failing.
    EXPECT_EQ(platform.driveType("z:\\"), DriveType::NoRootDir);
    EXPECT_EQ(platform.driveType("c:\\x"), DriveType::NoRootDir);
    EXPECT_EQ(platform.driveType(""), DriveType::NoRootDir);
}

TEST_F(SandboxConfigTest, WithoutAConfigurationThereIsOneFixedDriveC) {
    // The platform is built straight from the sandbox root with no settings written, so drive C
    // and the other defaults come from the reader alone.
    auto platform = std::make_unique<posix::PosixPlatform>(posix::ReadSandboxConfig(root()));
    EXPECT_EQ(platform->driveType("c:\\"), DriveType::Fixed);
    EXPECT_EQ(platform->driveType("d:\\"), DriveType::NoRootDir);
    // A drive letter maps to a folder named by that letter under the sandbox root.
    EXPECT_EQ(platform->hostPath("C:\\x"), root() + "/C/x");
    EXPECT_FALSE(platform->windowsDirectory().has_value());
    EXPECT_EQ(platform->osVersion()->platformId, 2u);
    EXPECT_EQ(platform->readUserRegistryString("Environment", "Temp"), std::nullopt);
    EXPECT_EQ(platform->expandEnvironmentStrings("%PATH%"), "%PATH%");  // not the host's
}

TEST_F(SandboxConfigTest, AnswersSystemValuesFromTheSandbox) {
    windowsDirectory("C:\\WINDOWS");
    systemDirectory("C:\\WINDOWS\\system32");
    osVersion(1, 4, 10);
    // 4000000000 is above the largest signed 32-bit value but below 2^32, so the tick count must
    // round-trip as an unsigned 32-bit value.
    tickCount(4000000000u);
    // The leap day 2024-02-29 must pass the date check that rejects month 13 further down.
    localTime({2024, 2, 29, 23, 59, 58, 250});
    programFolder("C:\\Program Files\\\xE6\xB8\x85\xE7\x90\x86");  // 清理, no final "\"
    // The key is stored with leading and trailing backslashes and the value name as "Cache"; the
    // lookups below use neither and ask for "cache", so both are normalised.
    registry("\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders\\", "Cache",
             "C:\\Cache\\");
    registryKey("Empty Key");
    Platform& platform = this->platform();

    EXPECT_EQ(platform.windowsDirectory(), "C:\\WINDOWS");
    EXPECT_EQ(platform.systemDirectory(), "C:\\WINDOWS\\system32");
    OsVersion version = platform.osVersion().value();
    EXPECT_EQ(version.platformId, 1u);
    EXPECT_EQ(version.major, 4u);
    EXPECT_EQ(version.minor, 10u);
    EXPECT_EQ(platform.tickCount(), 4000000000u);
    LocalTime time = platform.localTime();
    EXPECT_EQ(time.year, 2024);
    EXPECT_EQ(time.day, 29);
    EXPECT_EQ(time.millisecond, 250);
    // The long time text leaves out the 250 milliseconds.
    EXPECT_EQ(platform.longTimeText(time), "23:59:58");

    // The configured folder had no final backslash; the platform adds one and hands the path back
    // in Cp936.
    std::string folder = Cp936("C:\\Program Files\\\xE6\xB8\x85\xE7\x90\x86\\");
    EXPECT_EQ(platform.programFolder(), folder);
    EXPECT_EQ(platform.entryKind(folder), EntryKind::Directory);  // created on first use

    const char* key = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
    EXPECT_EQ(platform.readUserRegistryString(key, "cache"), "C:\\Cache\\");
    // A value absent from an existing key reads as an empty string, while a missing key reads as
    // nullopt.
    EXPECT_EQ(platform.readUserRegistryString(key, "History"), "");
    EXPECT_EQ(platform.readUserRegistryString("\\Empty Key\\", "x"), "");
    EXPECT_EQ(platform.readUserRegistryString("Missing", "x"), std::nullopt);
}

TEST_F(SandboxConfigTest, TheProgramFolderIsNewOnlyForTheProcessThatCreatedIt) {
    programFolder("C:\\Tidora\\");
    homeFolder("C:\\Users\\me");
    // The first platform creates the program folder; the second, made afterwards, finds it already
    // there and so reports it as not new.
    auto first = makePlatform();
    EXPECT_TRUE(first->programFolderIsNew());
    EXPECT_TRUE(first->programFolderIsNew());  // asked twice, still the same process
    // The home folder comes back with a trailing backslash even though it was set without one.
    EXPECT_EQ(first->homeFolder(), "C:\\Users\\me\\");
    EXPECT_FALSE(makePlatform()->programFolderIsNew());
}

TEST_F(SandboxConfigTest, TheVersionQueryCanFail) {
    osVersionFails();
    EXPECT_FALSE(platform().osVersion().has_value());
}

TEST_F(SandboxConfigTest, CreatePlatformUsesTheSandboxNamedInTheEnvironment) {
    tickCount(1234);
    useForProcess();
    auto platform = CreatePlatform();
    // Tick 1234 can only come from this sandbox's configuration, which shows the platform came
    // from the sandbox and not from the host.
    EXPECT_EQ(platform->tickCount(), 1234u);
    EXPECT_EQ(platform->hostPath("C:\\"), root() + "/C");
}

TEST_F(SandboxConfigTest, AWrongConfigurationNamesFileAndLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    // clang-format off
    const Case cases[] = {
        {"C = fixed\n",                                 "sandbox.conf:1: a setting must follow"},
        {"[drives]\nC fixed\n",                         "sandbox.conf:2: expected name = value"},
        {"# note\n[drives]\nC = floppy\n",              "sandbox.conf:3: unknown drive kind \"floppy\""},
        {"[drives]\nCD = fixed\n",                      "sandbox.conf:2: a drive is named by one letter"},
        {"[drives]\nC = fixed ../outside\n",            "sandbox.conf:2: a drive folder must lie inside"},
        {"[drives]\nC = fixed /etc\n",                  "sandbox.conf:2: a drive folder must lie inside"},
        {"[system]\nversion = 2 5\n",                   "sandbox.conf:2: version is"},
        {"[system]\ntick = 4294967296\n",               "sandbox.conf:2: \"4294967296\" is not a number"},
        {"[system]\ntick = -1\n",                       "sandbox.conf:2: \"-1\" is not a number"},
        {"[system]\ntime = 2024-13-01 00:00:00\n",      "sandbox.conf:2: time is"},
        {"[system]\ncolour = red\n",                    "sandbox.conf:2: unknown setting \"colour\""},
        {"[system]\ntrash = ../bin\n",                  "sandbox.conf:2: the trash folder must lie inside"},
        {"[disks]\n",                                   "sandbox.conf:1: unknown section [disks]"},
        {"[drives\n",                                   "sandbox.conf:1: a section header must end"},
        {"[environment]\nName = \xff\n",                "sandbox.conf:2: the text is not valid UTF-8"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        writeRaw(c.text);
        try {
            posix::ReadSandboxConfig(root());
            // Reached only when the reader accepted text it should have refused.
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& error) {
            // Messages are matched as substrings, so the real text may continue past the expected
            // prefix.
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
    // A sandbox root that does not exist is an error, unlike an existing root without
    // sandbox.conf.
    EXPECT_THROW(posix::ReadSandboxConfig(root() + "/missing"), std::runtime_error);
}

// A drive folder that is a link, or lies behind one, could make a cleanup of the made-up world
// reach the real one.
TEST_F(SandboxConfigTest, ADriveFolderMustBeARealFolderInsideTheSandbox) {
    Sandbox outside;
    // E is itself a link to a folder outside the sandbox.
    std::filesystem::create_directory_symlink(outside.root(), root() + "/E");
    // The link "via" lies inside the sandbox, so "via/C" passes a textual inside check yet leads
    // outside.
    std::filesystem::create_directory_symlink(outside.root(), root() + "/via");
    const std::pair<const char*, const char*> cases[] = {
        {"[drives]\nE = fixed\n", "sandbox.conf:2: the drive folder"},
        {"[drives]\nC = fixed via/C\n", "sandbox.conf:2: the drive folder"},
    };
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(text);
        writeRaw(text);
        try {
            posix::ReadSandboxConfig(root());
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
        }
    }
}

// Only a missing sandbox.conf means the default world; one that cannot be read is an error.
TEST_F(SandboxConfigTest, ASandboxConfThatIsNoRegularFileIsAnError) {
    const std::string conf = root() + "/sandbox.conf";
    std::filesystem::remove(conf);
    // A FIFO in place of the file would make a read wait for a writer.
    ASSERT_EQ(::mkfifo(conf.c_str(), 0600), 0);
    EXPECT_THROW(posix::ReadSandboxConfig(root()), std::runtime_error);
    std::filesystem::remove(conf);
    // A link to /dev/zero would give a read without end.
    std::filesystem::create_symlink("/dev/zero", conf);
    EXPECT_THROW(posix::ReadSandboxConfig(root()), std::runtime_error);
}

TEST_F(SandboxConfigTest, ASandboxConfWithoutReadPermissionIsAnError) {
    // Root ignores permission bits, so the unreadable file would still be read.
    SKIP_AS_ROOT("read permission on every file");
    const std::string conf = root() + "/sandbox.conf";
    writeRaw("[drives]\nD = fixed\n");
    ::chmod(conf.c_str(), 0);
    EXPECT_THROW(posix::ReadSandboxConfig(root()), std::runtime_error);
}

TEST_F(SandboxConfigTest, ShellOpenIsRecordedInsteadOfStartingAProgram) {
    file("C:\\a.txt");
    EXPECT_TRUE(platform().shellOpen("C:\\a.txt"));
    // A path that climbs out of its drive with ".." is refused, and nothing is logged for it.
    EXPECT_FALSE(platform().shellOpen("C:\\..\\x"));
    std::ifstream log(root() + "/shell-open.log");
    std::string line;
    std::getline(log, line);
    // The log records the host path of the opened file instead of starting a program.
    EXPECT_EQ(line, hostPath("C:\\a.txt"));
}

}  // namespace
}  // namespace tidora
