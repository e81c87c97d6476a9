#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "FakePlatform.h"
#include "locations/LocationKinds.h"
#include "locations/Locations.h"
#include "text/Encoding.h"

namespace tidora {
namespace {

const std::string kError(kUnresolvedDir);
const std::string kBing = "\x95\x5C";  // 昞: its second byte is "\"

TEST(LocationKinds, ChineseWordsAreTheirGbkBytes) {
    EXPECT_EQ(Cp936ToUtf8(kLocalHardDisksLocation), "本地硬盘");
    EXPECT_EQ(Cp936ToUtf8(kFolderLocation), "文件夹");
    EXPECT_EQ(Cp936ToUtf8(kUndefinedLocation), "未定义");
    EXPECT_EQ(kEnvDirVariables.front(), "%WinDir%");
    EXPECT_EQ(kEnvDirVariables.back(), "%TmpDir%");
}

TEST(GetFixedDriveLetters, OnlyFixedDrivesInAlphabeticalOrder) {
    struct Case {
        std::map<std::string, DriveType> drives;
        std::string letters;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {{},                                                  ""},
        {{{"c:\\", DriveType::Fixed}},                        "C"},
        {{{"z:\\", DriveType::Fixed}, {"d:\\", DriveType::Fixed},
          {"c:\\", DriveType::Fixed}},                        "CDZ"},
        {{{"a:\\", DriveType::Removable}, {"c:\\", DriveType::Fixed},
          {"e:\\", DriveType::CdRom},     {"f:\\", DriveType::Remote},
          {"g:\\", DriveType::RamDisk},   {"h:\\", DriveType::Unknown},
          {"i:\\", DriveType::NoRootDir}},                    "C"},
        // Probed with lower-case roots only: an upper-case root is never asked about.
        {{{"C:\\", DriveType::Fixed}},                        ""},
    };
    // clang-format on
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        FakePlatform platform;
        platform.driveTypes = cases[i].drives;
        EXPECT_EQ(GetFixedDriveLetters(platform), cases[i].letters);
    }
}

TEST(GetOSName, Table) {
    struct Case {
        std::optional<OsVersion> version;
        std::string name;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {std::nullopt, ""},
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
        FakePlatform platform;
        platform.version = c.version;
        EXPECT_EQ(GetOSName(platform), c.name);
    }
}

// A drive C: with a short-named temporary folder, a file, and a Chinese folder name.
void AddXpFolders(FakePlatform& platform) {
    platform.addEntry("C:\\DOCUME~1", "Documents and Settings", true);
    platform.addEntry("C:\\Documents and Settings\\USER", "User", true);
    platform.addEntry("C:\\Documents and Settings\\User\\LOCALS~1", "Local Settings", true);
    platform.addEntry("C:\\Documents and Settings\\User\\Local Settings\\Temp", "Temp", true);
    platform.addEntry("C:\\WINDOWS", "WINDOWS", true);
    platform.addEntry("C:\\WINDOWS\\TEMP", "TEMP", true);
    platform.addEntry("C:\\BOOT.INI", "boot.ini", false);
    platform.addEntry("C:\\" + kBing, kBing, true);
}

TEST(ToLongPath, Table) {
    const std::string longTemp = "C:\\Documents and Settings\\User\\Local Settings\\Temp\\";
    struct Case {
        std::string path, longPath;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"c:\\",                                 "C:\\"},
        {"C:\\",                                 "C:\\"},
        {"c:",                                   ""},
        {"",                                     ""},
        {"C:/WINDOWS",                           ""},
        {"\\\\server\\share\\",                  ""},
        {"c:\\docume~1\\user\\locals~1\\temp",   longTemp},
        {"C:\\DOCUME~1\\USER\\LOCALS~1\\Temp\\", longTemp},
        {"c:\\windows",                          "C:\\WINDOWS\\"},
        {"c:\\boot.ini",                         "C:\\boot.ini"},
        {"c:\\boot.ini\\",                       ""},   // a file is no folder
        {"c:\\boot.ini\\x",                      ""},   // middle component is a file
        {"C:\\missing\\",                        ""},
        {"C:\\WINDOWS\\missing",                 ""},
        {"C:\\WINDOWS\\\\TEMP",                  ""},   // an empty component names nothing
        {"C:\\WINDOWS\\\\",                      ""},
        {"C:\\WIN*",                             ""},   // wildcards would pick some entry
        {"C:\\WINDOWS\\..\\WINDOWS",             ""},
        // The "\" inside 昞 does not split the component.
        {"c:\\" + kBing + "\\",                  "C:\\" + kBing + "\\"},
        {"c:\\" + kBing,                         "C:\\" + kBing + "\\"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE("path '" + c.path + "'");
        FakePlatform platform;
        AddXpFolders(platform);
        EXPECT_EQ(ToLongPath(platform, c.path), c.longPath);
    }
}

TEST(ToLongPath, LooksUpEachComponentUnderTheLongFormSoFar) {
    FakePlatform platform;
    AddXpFolders(platform);
    ToLongPath(platform, "c:\\docume~1\\user");
    EXPECT_EQ(platform.lookups,
              (std::vector<std::string>{"C:\\docume~1", "C:\\Documents and Settings\\user"}));
}

// Windows XP with a user whose temporary folder the registry names in short form.
FakePlatform XpMachine() {
    FakePlatform platform;
    AddXpFolders(platform);
    platform.version = OsVersion{2, 5, 1};
    platform.windowsDir = "C:\\WINDOWS";
    platform.systemDir = "C:\\WINDOWS\\system32";
    platform.environment["USERPROFILE"] = "C:\\DOCUME~1\\USER";
    platform.environment["TEMP"] = "C:\\WINDOWS\\TEMP";
    platform.registry[std::string(kShellFoldersKey)] = {
        {"History", "C:\\Documents and Settings\\User\\Local Settings\\History\\"},
        {"Cookies", "C:\\DOCUME~1\\USER\\Cookies"},
    };
    platform.registry[std::string(kUserEnvironmentKey)] = {
        {"Temp", "%USERPROFILE%\\LOCALS~1\\Temp"},
    };
    return platform;
}

TEST(ResolveEnvDir, Table) {
    const std::string userTemp = "C:\\Documents and Settings\\User\\Local Settings\\Temp";
    using Change = std::function<void(FakePlatform&)>;
    const Change asIs = [](FakePlatform&) {};
    const auto shellFolder = [](std::string name, std::string value) {
        return [=](FakePlatform& p) { p.registry[std::string(kShellFoldersKey)][name] = value; };
    };
    const auto version = [](std::optional<OsVersion> v) {
        return [=](FakePlatform& p) { p.version = v; };
    };
    const auto registryTemp = [](std::string value) {
        return
            [=](FakePlatform& p) { p.registry[std::string(kUserEnvironmentKey)]["Temp"] = value; };
    };
    const auto longTemp = [](std::size_t length) {
        return [=](FakePlatform& p) {
            const std::string folder = "C:\\WINDOWS\\" + std::string(length, 't');
            p.addEntry(folder, std::string(length, 't'), true);
            p.registry[std::string(kUserEnvironmentKey)]["Temp"] = folder;
        };
    };
    struct Case {
        std::string what;
        Change change;
        std::string name, folder;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"windows folder as reported",  asIs, "%WinDir%",    "C:\\WINDOWS"},
        {"system folder as reported",   asIs, "%SystemDir%", "C:\\WINDOWS\\system32"},
        {"no windows folder",           [](FakePlatform& p) { p.windowsDir.reset(); },
                                              "%WinDir%",    kError},
        {"windows folder fills 254",    [](FakePlatform& p) { p.windowsDir = "C:\\" + std::string(251, 'w'); },
                                              "%WinDir%",    "C:\\" + std::string(251, 'w')},
        {"windows folder too long",     [](FakePlatform& p) { p.windowsDir = "C:\\" + std::string(252, 'w'); },
                                              "%WinDir%",    kError},
        {"system folder too long",      [](FakePlatform& p) { p.systemDir = "C:\\" + std::string(300, 's'); },
                                              "%SystemDir%", kError},
        {"root windows folder keeps nothing but its letter",
                                        [](FakePlatform& p) { p.windowsDir = "C:\\"; },
                                              "%WinDir%",    "C:"},
        {"shell folder loses one final \\", asIs, "%HistoryDir%",
                                              "C:\\Documents and Settings\\User\\Local Settings\\History"},
        {"shell folder kept short",     asIs, "%CookiesDir%", "C:\\DOCUME~1\\USER\\Cookies"},
        {"only one \\ goes",            shellFolder("Cache", "D:\\Cache\\\\"),
                                              "%Temp Internet FilePath%", "D:\\Cache\\"},
        {"a trail byte is no \\",       shellFolder("Cache", "D:\\" + kBing),
                                              "%Temp Internet FilePath%", "D:\\" + kBing},
        {"missing shell folder value",  asIs, "%Temp Internet FilePath%", kError},
        {"shell folders key missing",   [](FakePlatform& p) { p.registry.erase(std::string(kShellFoldersKey)); },
                                              "%HistoryDir%", kError},
        {"temp from the registry, long form", asIs, "%TempDir%", userTemp},
        {"missing Tmp value",           asIs, "%TmpDir%",    kError},
        {"newer system: registry branch", version(OsVersion{2, 6, 1}), "%TempDir%", userTemp},
        {"version unknown: registry branch", version(std::nullopt),   "%TempDir%", userTemp},
        {"environment key missing",     [](FakePlatform& p) { p.registry.erase(std::string(kUserEnvironmentKey)); },
                                              "%TempDir%",   kError},
        {"temp folder does not exist",  registryTemp("C:\\NoSuchDir"), "%TempDir%", kError},
        {"temp not a drive path",       registryTemp("%NOTSET%\\Temp"), "%TempDir%", kError},
        // Both folders exist; only the one that fits the expansion buffer counts.
        {"expansion fills 259",         longTemp(248), "%TempDir%", "C:\\WINDOWS\\" + std::string(248, 't')},
        {"expansion too long",          longTemp(249), "%TempDir%", kError},
        // Win9x keeps the temporary folders in the process environment, not the registry.
        {"win9x temp from environment", version(OsVersion{1, 4, 10}), "%TempDir%", "C:\\WINDOWS\\TEMP"},
        {"win9x tmp, variable in another case",
                                        [](FakePlatform& p) { p.version = OsVersion{1, 4, 10};
                                                              p.environment["TMP"] = "c:\\windows\\temp"; },
                                              "%TmpDir%",    "C:\\WINDOWS\\TEMP"},
        {"win9x without Tmp",           version(OsVersion{1, 4, 10}), "%TmpDir%", kError},
        {"name in another case",        asIs, "%windir%",    kError},
        {"name without percent signs",  asIs, "WinDir",      kError},
        {"unknown name",                asIs, "%Temp%",      kError},
        {"empty name",                  asIs, "",            kError},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakePlatform platform = XpMachine();
        c.change(platform);
        EXPECT_EQ(ResolveEnvDir(platform, c.name), c.folder);
    }
}

TEST(ResolveEnvDir, EveryVariableOfAnEmptyMachineIsUnresolved) {
    FakePlatform platform;
    for (std::string_view name : kEnvDirVariables) {
        SCOPED_TRACE(std::string(name));
        EXPECT_EQ(ResolveEnvDir(platform, name), kError);
    }
}

}  // namespace
}  // namespace tidora
