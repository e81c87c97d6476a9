// The scheme file on a real disk, through the posix platform of a sandbox.

#include <gtest/gtest.h>

#include "storage/SchemeTree.h"
#include "support/Sandbox.h"

namespace tidora {
namespace {

std::string Utf8(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

TEST(SchemeSandboxTest, SavedSchemeReadsBackFromDisk) {
    Sandbox sandbox;
    sandbox.folder("C:\\Tidora");
    const std::string pathUtf8 = "C:\\Tidora\\清理方案.kqs";
    const std::string path = Sandbox::Cp936(pathUtf8);

    SchemeTree scheme;
    EXPECT_FALSE(scheme.OpenScheme(sandbox.platform(), path).opened);
    const NodeId item = scheme.tree().addChild(kNoNode);
    scheme.record(item).nodeName = Sandbox::Cp936("临时文件");
    scheme.tree().addChild(item);
    const NodeId rule = scheme.tree().addChild(item);
    scheme.record(rule) = {"", "*.tmp", Sandbox::Cp936("本地硬盘"), 1, ""};
    ASSERT_TRUE(scheme.SaveScheme(sandbox.platform()));
    EXPECT_EQ(sandbox.content(pathUtf8), Utf8(EncodeTree(scheme.tree())));

    SchemeTree reader;
    ASSERT_TRUE(reader.OpenScheme(sandbox.platform(), path).opened);
    ASSERT_EQ(reader.tree().nodeCount(), 3u);
    const NodeId readRule = reader.tree().child(reader.tree().child(kNoNode, 0), 1);
    EXPECT_EQ(reader.record(readRule).location, Sandbox::Cp936("本地硬盘"));
    EXPECT_EQ(reader.record(readRule).subfolders, 1);

    // A smaller tree replaces the file whole: nothing of the longer one is left behind.
    reader.tree().remove(reader.tree().child(kNoNode, 0));
    ASSERT_TRUE(reader.SaveScheme(sandbox.platform()));
    EXPECT_EQ(sandbox.content(pathUtf8).size(), 16u);
}

TEST(SchemeSandboxTest, UnreadableFileNamesThePath) {
    Sandbox sandbox;
    sandbox.folder("C:\\Tidora\\a.kqs");  // a folder where the file should be
    NodeTree<int> tree;
    const TreeStreamStatus status = LoadTreeFromFile(sandbox.platform(), "C:\\Tidora\\a.kqs", tree);
    EXPECT_EQ(status.code(), TreeStreamCode::OpenFailed);
    EXPECT_EQ(status.error->message.rfind("Cannot open file \"C:\\Tidora\\a.kqs\". ", 0), 0u);
    EXPECT_GT(status.error->message.size(), 40u);  // followed by the system's text
}

}  // namespace
}  // namespace tidora
