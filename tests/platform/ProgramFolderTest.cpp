// Where the program keeps its files: beside the executable only in a portable copy, otherwise
// under the XDG data home, never beside an installed executable.

#include <stdlib.h>

#include <fstream>

#include "PlatformTestSupport.h"

namespace tidora {
namespace {

class ProgramFolderTest : public ::testing::Test {
protected:
    ProgramFolderTest() {
        char pattern[] = "/tmp/tidora-program-folder-XXXXXX";
        root_ = ::mkdtemp(pattern);
    }
    ~ProgramFolderTest() override {
        std::error_code error;
        std::filesystem::remove_all(root_, error);
    }

    std::string root_;
};

TEST_F(ProgramFolderTest, AFolderIsPortableByItsMarkerOrByTheProgramsFiles) {
    struct Case {
        std::vector<const char*> files;
        posix::PortableFolderState state;
    };
    using enum posix::PortableFolderState;
    // clang-format off
    const Case cases[] = {
        {{},                                  None},
        {{"tidora", "tidora-cli"},            None},     // an installed bin folder
        {{"tidora-cli", "tidora.portable"},   Marked},
        {{"Tidora.Portable"},                 None},     // the marker is spelled exactly
        {{"kqs.ini"},                         InUse},
        {{"VIDERA.DAT"},                      InUse},
        {{"junk.kqs"},                        InUse},
        {{"tidora.portable", "a.KQS"},        InUse},
        {{".kqs.bak"},                        None},
    };
    // clang-format on
    int index = 0;
    for (const Case& c : cases) {
        const std::string folder = root_ + "/" + std::to_string(index++);
        std::filesystem::create_directories(folder);
        for (const char* name : c.files) {
            std::ofstream(folder + "/" + name) << "";
        }
        EXPECT_EQ(posix::PortableFolder(folder), c.state) << folder;
    }
    EXPECT_EQ(posix::PortableFolder(root_ + "/missing"), posix::PortableFolderState::None);
}

// The test executable's folder holds no marker, like an installed program's.
TEST_F(ProgramFolderTest, AnUnmarkedExecutableFolderSendsTheFilesToTheDataHome) {
    const std::string data = root_ + "/share";
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    posix::PosixPlatform host(posix::ReadHostConfig());
    const std::string folder = host.programFolder();
    ::unsetenv("XDG_DATA_HOME");

    EXPECT_EQ(host.hostPath(folder), data + "/tidora");
    EXPECT_TRUE(host.programFolderIsNew());
    EXPECT_TRUE(std::filesystem::is_directory(data + "/tidora"));
    const auto executable = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    EXPECT_FALSE(std::filesystem::exists(executable / "kqs.ini"));
}

}  // namespace
}  // namespace tidora
