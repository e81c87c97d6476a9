/*
 * Checks the location helpers against small simulated Windows machines: fixed drive letters, the
 * system name from a version triple, the stored spelling of a path, the folder behind each
 * variable, and the test for locations that carry the unresolved marker. Most tests are tables in
 * which each case builds a fresh Sandbox, applies its own change and compares the result of one
 * call, with SCOPED_TRACE naming the case that failed. RecordingPlatform wraps the fixture's
 * platform so a test can check both what ToLongPath returns and which paths it looks up along the
 * way.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "locations/LocationKinds.h"
#include "locations/Locations.h"
#include "support/SandboxFixture.h"
#include "support/StubPlatform.h"
#include "text/Encoding.h"

namespace tidora {
namespace {

// Copied into a std::string so it compares directly with the strings ResolveEnvDir returns for a
// variable it cannot resolve.
const std::string kError(kUnresolvedDir);
// The user registry key whose History, Cookies and Cache values the shell-folder variables resolve
// to in these cases.
const char* const kShellFolders =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// Pins the GBK bytes of the location words and the first and last entries of kEnvDirVariables, so
// a change of encoding or a reordering of that list fails here.
TEST(LocationKinds, ChineseWordsAreTheirGbkBytes) {
    EXPECT_EQ(Cp936ToUtf8(kLocalHardDisksLocation), "本地硬盘");
    EXPECT_EQ(Cp936ToUtf8(kFolderLocation), "文件夹");
    EXPECT_EQ(Cp936ToUtf8(kUndefinedLocation), "未定义");
    EXPECT_EQ(kEnvDirVariables.front(), "%WinDir%");
    EXPECT_EQ(kEnvDirVariables.back(), "%TmpDir%");
}

// Each case adds its drives to a sandbox whose C: is fixed. Naming C again replaces it, so the
// second case has no fixed drive at all, and the third shows a lower-case z coming back upper-case
// with the letters sorted.
TEST(GetFixedDriveLetters, OnlyFixedDrivesInAlphabeticalOrder) {
    struct Case {
        std::vector<std::pair<char, DriveType>> drives;  // on top of the fixed C:
        std::string letters;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {{},                                                        "C"},
        {{{'C', DriveType::NoRootDir}},                             ""},
        {{{'z', DriveType::Fixed}, {'D', DriveType::Fixed}},        "CDZ"},
        {{{'A', DriveType::Removable}, {'E', DriveType::CdRom},
          {'F', DriveType::Remote},    {'G', DriveType::RamDisk},
          {'H', DriveType::Unknown}},                               "C"},
    };
    // clang-format on
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        // A new sandbox per case keeps the drives added by one case out of the next.
        Sandbox sandbox;
        for (const auto& [letter, kind] : cases[i].drives) {
            sandbox.addDrive(letter, kind);
        }
        EXPECT_EQ(GetFixedDriveLetters(sandbox.platform()), cases[i].letters);
    }
}

// Answers "fixed" only for the lower-case probe of C:, as GetDriveTypeA would for any case.
class LowerCaseProbe : public StubPlatform {
public:
    DriveType driveType(std::string_view root) override {
        return root == "c:\\" ? DriveType::Fixed : DriveType::NoRootDir;
    }
};

// Every root except "c:\" answers NoRootDir, so a single C in the result shows the probe used the
// lower-case root and the answer was upper-cased.
TEST(GetFixedDriveLetters, ProbesLowerCaseRootsAndAnswersUpperCase) {
    LowerCaseProbe platform;
    EXPECT_EQ(GetFixedDriveLetters(platform), "C");
}

// Platform id 1 is Win9x whatever the version. Id 2 gives NT for 3.51 and 4.0, then 2000, XP and
// Server 2003 for 5.0, 5.1 and 5.2. Any other pair, any other id and a failed query all give an
// empty name.
TEST(GetOSName, Table) {
    struct Case {
        std::optional<OsVersion> version;
        std::string name;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {std::nullopt,        ""},
        {OsVersion{1, 4, 10}, "Win9x"},
        {OsVersion{1, 4, 90}, "Win9x"},
        {OsVersion{2, 3, 51}, "Microsoft Windows NT"},
        {OsVersion{2, 4, 0},  "Microsoft Windows NT"},
        {OsVersion{2, 5, 0},  "Microsoft Windows 2000"},
        {OsVersion{2, 5, 1},  "Microsoft Windows XP"},
        {OsVersion{2, 5, 2},  "Microsoft Windows Server 2003 family"},
        {OsVersion{2, 5, 3},  ""},
        {OsVersion{2, 6, 1},  ""},
        {OsVersion{2, 10, 0}, ""},
        {OsVersion{0, 3, 10}, ""},
        {OsVersion{3, 5, 1},  ""},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sandbox sandbox;
        if (c.version) {
            sandbox.osVersion(c.version->platformId, c.version->major, c.version->minor);
        } else {
            sandbox.osVersionFails();
        }
        EXPECT_EQ(GetOSName(sandbox.platform()), c.name);
    }
}

// A drive C: with a user's temporary folder, a file, and a folder whose Chinese name (昞,
// GBK 0x955C) ends in the byte of "\".
void BuildWorld(Sandbox& sandbox) {
    // The mixed-case names are the stored spellings the long-path cases expect back, and the file
    // lets those cases check that a file is not accepted as a folder.
    sandbox.folder("C:\\Users\\Bob\\AppData\\Local\\Temp");
    sandbox.folder("C:\\WINDOWS\\TEMP");
    sandbox.file("C:\\boot.ini", "[boot loader]");
    sandbox.folder("C:\\昞");
}

class LocationsWorld : public SandboxFixture {
protected:
    void SetUp() override { BuildWorld(*this); }
};

// The expected results follow these rules: the drive letter comes back upper-case and each later
// component in its stored spelling; folders gain a final backslash and files do not. A path
// lacking the backslash after the drive, using forward slashes, naming a share, or holding a
// missing, empty, dot or file-in-the-middle component gives an empty string.
TEST_F(LocationsWorld, ToLongPath) {
    const std::string longTemp = "C:\\Users\\Bob\\AppData\\Local\\Temp\\";
    const std::string bing = Cp936("昞");
    struct Case {
        std::string path, longPath;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"c:\\",                                  "C:\\"},
        {"C:\\",                                  "C:\\"},
        {"c:",                                    ""},
        {"",                                      ""},
        {"C:/WINDOWS",                            ""},
        {"\\\\server\\share\\",                   ""},
        {"c:\\users\\bob\\appdata\\local\\temp",  longTemp},
        {"C:\\USERS\\BOB\\APPDATA\\LOCAL\\TEMP\\", longTemp},
        {"c:\\windows",                           "C:\\WINDOWS\\"},
        {"c:\\BOOT.INI",                          "C:\\boot.ini"},
        {"c:\\boot.ini\\",                        ""},   // a file is no folder
        {"c:\\boot.ini\\x",                       ""},   // middle component is a file
        {"C:\\missing\\",                         ""},
        {"C:\\WINDOWS\\missing",                  ""},
        {"C:\\WINDOWS\\\\TEMP",                   ""},   // an empty component names nothing
        {"C:\\WINDOWS\\..\\WINDOWS",              ""},
        {"C:\\WINDOWS\\.",                        ""},
        // The "\" inside 昞 does not split the component.
        {"c:\\" + bing + "\\",                    "C:\\" + bing + "\\"},
        {"c:\\" + bing,                           "C:\\" + bing + "\\"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE("path '" + c.path + "'");
        EXPECT_EQ(ToLongPath(platform(), c.path), c.longPath);
    }
}

// Passes every call on and notes the paths findEntry is asked about.
class RecordingPlatform : public ForwardingPlatform {
public:
    using ForwardingPlatform::ForwardingPlatform;
    std::optional<FoundEntry> findEntry(std::string_view path) override {
        lookups.emplace_back(path);
        return ForwardingPlatform::findEntry(path);
    }
    std::vector<std::string> lookups;
};

TEST_F(LocationsWorld, ToLongPathLooksUpEachComponentUnderTheLongFormSoFar) {
    RecordingPlatform recording(platform());
    EXPECT_EQ(ToLongPath(recording, "c:\\users\\bob"), "C:\\Users\\Bob\\");
    // The drive is upper-cased without a lookup, and each component is then looked up as typed
    // under the spelling already found, so the second lookup already reads Users.
    EXPECT_EQ(recording.lookups, (std::vector<std::string>{"C:\\users", "C:\\Users\\bob"}));
}

// On Windows a lookup would let a wildcard pick whichever entry matches first, and "." or ".."
// would give a path no walk ever meets; such a component is never looked up.
TEST_F(LocationsWorld, ToLongPathNeverLooksUpWildcardsOrDots) {
    RecordingPlatform recording(platform());
    for (const char* path :
         {"C:\\WIN*\\TEMP", "C:\\WINDOWS\\TEM?", "C:\\WINDOWS\\..\\WINDOWS", "C:\\WINDOWS\\.\\"}) {
        SCOPED_TRACE(path);
        // Cleared for each path so that each path is judged on its own lookups alone.
        recording.lookups.clear();
        EXPECT_EQ(ToLongPath(recording, path), "");
        // Passes with no lookups at all, as for C:\WIN*\TEMP, whose first component is already a
        // wildcard; otherwise the component before the wildcard or dot is the only lookup allowed.
        for (const std::string& lookup : recording.lookups) {
            EXPECT_EQ(lookup, "C:\\WINDOWS");
        }
    }
}

// Windows XP with a user whose temporary folder the registry names through %USERPROFILE%.
void BuildXpMachine(Sandbox& sandbox) {
    // USERPROFILE is lower-case, so the registry Temp value expands to a path that only the long
    // form turns into the stored spelling. History keeps a final backslash and Cookies a
    // lower-case spelling, for the cases that check how shell folders are trimmed.
    BuildWorld(sandbox);
    sandbox.osVersion(2, 5, 1);
    sandbox.windowsDirectory("C:\\WINDOWS");
    sandbox.systemDirectory("C:\\WINDOWS\\system32");
    sandbox.env("USERPROFILE", "c:\\users\\bob");
    sandbox.env("Temp", "C:\\WINDOWS\\TEMP");
    sandbox.registry(kShellFolders, "History", "C:\\Users\\Bob\\History\\");
    sandbox.registry(kShellFolders, "Cookies", "c:\\users\\bob\\cookies");
    sandbox.registry("Environment", "Temp", "%USERPROFILE%\\appdata\\local\\temp");
}

// Each case starts from the XP machine, applies its change and resolves one name. Worked lengths:
// "C:\" plus 251 letters is 254 bytes and passes, while 252 letters make 255 and fail.
// "C:\WINDOWS\" is 11 bytes, so longFolder is 259 and passes, and one more byte makes 260 and
// fails.
TEST(ResolveEnvDir, Table) {
    const std::string userTemp = "C:\\Users\\Bob\\AppData\\Local\\Temp";
    const std::string bing = Sandbox::Cp936("昞");
    const std::string longFolder = "C:\\WINDOWS\\" + std::string(248, 't');
    // Creates the folder as well as naming it, so in the two length cases only the size of the
    // expansion decides the result.
    const auto registryLongTemp = [=](std::string value) {
        return [=](Sandbox& s) {
            s.folder(value);
            s.registry("Environment", "Temp", value);
        };
    };
    using Change = std::function<void(Sandbox&)>;
    const Change asIs = [](Sandbox&) {};
    const auto cache = [](std::string value) {
        return [=](Sandbox& s) { s.registry(kShellFolders, "Cache", value); };
    };
    const auto registryTemp = [](std::string value) {
        return [=](Sandbox& s) { s.registry("Environment", "Temp", value); };
    };
    const auto win9x = [](Sandbox& s) { s.osVersion(1, 4, 10); };
    // The expected folders show that a root windows folder loses its backslash and becomes C:, a
    // shell folder loses a single final backslash and is otherwise kept as stored, and the
    // registry temp folder comes back in its stored spelling without a final backslash. They also
    // show that names must match in case and carry their percent signs.
    struct Case {
        std::string what;
        Change change;
        std::string name, folder;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"windows folder as reported",      asIs, "%WinDir%",    "C:\\WINDOWS"},
        {"system folder as reported",       asIs, "%SystemDir%", "C:\\WINDOWS\\system32"},
        {"windows folder of 254 bytes",     [](Sandbox& s) { s.windowsDirectory("C:\\" + std::string(251, 'w')); },
                                                  "%WinDir%",    "C:\\" + std::string(251, 'w')},
        {"windows folder too long",         [](Sandbox& s) { s.windowsDirectory("C:\\" + std::string(252, 'w')); },
                                                  "%WinDir%",    kError},
        {"system folder too long",          [](Sandbox& s) { s.systemDirectory("C:\\" + std::string(300, 's')); },
                                                  "%SystemDir%", kError},
        {"root windows folder",             [](Sandbox& s) { s.windowsDirectory("C:\\"); },
                                                  "%WinDir%",    "C:"},
        {"shell folder loses one final \\", asIs, "%HistoryDir%", "C:\\Users\\Bob\\History"},
        {"shell folder as stored",          asIs, "%CookiesDir%", "c:\\users\\bob\\cookies"},
        {"only one \\ goes",                cache("D:\\Cache\\\\"), "%Temp Internet FilePath%", "D:\\Cache\\"},
        {"a trail byte is no \\",           cache("D:\\昞"),       "%Temp Internet FilePath%", "D:\\" + bing},
        {"missing shell folder value",      asIs, "%Temp Internet FilePath%", kError},
        {"temp from the registry, long",    asIs, "%TempDir%",   userTemp},
        {"missing Tmp value",               asIs, "%TmpDir%",    kError},
        {"newer system: registry branch",   [](Sandbox& s) { s.osVersion(2, 6, 1); }, "%TempDir%", userTemp},
        {"version unknown: registry branch",[](Sandbox& s) { s.osVersionFails(); },   "%TempDir%", userTemp},
        {"temp folder does not exist",      registryTemp("C:\\NoSuchDir"),   "%TempDir%", kError},
        {"temp not a drive path",           registryTemp("%NOTSET%\\Temp"),  "%TempDir%", kError},
        // Both folders exist; only the one that fits the expansion buffer counts.
        {"expansion of 259 bytes",          registryLongTemp(longFolder),    "%TempDir%", longFolder},
        {"expansion too long",              registryLongTemp(longFolder + "t"), "%TempDir%", kError},
        // Win9x keeps the temporary folders in the process environment, not the registry.
        {"win9x temp from environment",     win9x, "%TempDir%",  "C:\\WINDOWS\\TEMP"},
        {"win9x tmp, variable in another case",
                                            [](Sandbox& s) { s.osVersion(1, 4, 10); s.env("TMP", "c:\\windows\\temp"); },
                                                  "%TmpDir%",    "C:\\WINDOWS\\TEMP"},
        {"win9x without Tmp",               win9x, "%TmpDir%",   kError},
        {"name in another case",            asIs, "%windir%",    kError},
        {"name without percent signs",      asIs, "WinDir",      kError},
        {"unknown name",                    asIs, "%Temp%",      kError},
        {"empty name",                      asIs, "",            kError},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sandbox sandbox;
        BuildXpMachine(sandbox);
        // The change runs after BuildXpMachine, so it overrides the machine's own version, folders
        // or registry values.
        c.change(sandbox);
        EXPECT_EQ(ResolveEnvDir(sandbox.platform(), c.name), c.folder);
    }
}

TEST(ResolveEnvDir, MissingRegistryKeysLeaveTheirVariablesUnresolved) {
    // With no windows or system folder reported and no registry key that opens, every variable in
    // kEnvDirVariables must come back as kError rather than a folder found elsewhere.
    Sandbox bare;  // no key opens, no folder is named
    bare.osVersion(2, 5, 1);
    for (std::string_view name : kEnvDirVariables) {
        SCOPED_TRACE(std::string(name));
        EXPECT_EQ(ResolveEnvDir(bare.platform(), name), kError);
    }
}

// The marker counts in any letter case and at any place in the location, even below a drive; a
// location without it, the empty one included, does not match nothing.
TEST(LocationMatchesNothing, AnyLocationHoldingTheUnresolvedMarker) {
    struct Case {
        const char* location;
        bool nothing;
    };
    // clang-format off
    const Case cases[] = {
        {"|Error|",              true},
        {"|Error|\\",            true},
        {"|Error|\\cache\\",     true},   // a variable with a folder below it
        {"|error|\\",            true},   // letter case as the search compares
        {"C:\\|Error|\\",        true},   // a real folder of that name is no escape
        {"C:\\Temp\\",           false},
        {"C:\\Error\\",          false},
        {"",                     false},
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(LocationMatchesNothing(c.location), c.nothing) << c.location;
    }
}

}  // namespace
}  // namespace tidora
