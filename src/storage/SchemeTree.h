#pragma once

// The scheme model: the node tree Tree1 whose top-level nodes are cleanup items, whose first
// child of every item is the caption row and whose other children are cleanup rules, with the
// record every node carries and the scheme file (a tree stream of those records).

#include <cstdint>
#include <string>
#include <string_view>

#include "storage/NodeTree.h"
#include "storage/TreeStream.h"

namespace tidora {

class Platform;

// The node record shared by the scheme tree and the protection list. Texts are code page 936.
struct tWhatFind {
    std::string nodeName;         // an item's name
    std::string pattern;          // a rule's file-name pattern (a protection rule's name)
    std::string location;         // a rule's look-in place (a protection rule's folder)
    std::uint8_t subfolders = 0;  // 1: include (protect) subfolders
    std::string mode;             // a protection rule's mode; schemes neither use nor store it
};

// Texts of the scheme model, code page 936.
namespace SchemeText {
inline constexpr std::string_view Yes = "\xCA\xC7";  // 是
inline constexpr std::string_view No = "\xB7\xF1";   // 否
inline constexpr std::string_view CaptionPattern =
    "\xC8\xAB\xB2\xBF\xBB\xF2\xB2\xBF\xB7\xD6\xCE\xC4\xBC\xFE\xC3\xFB";  // 全部或部分文件名
inline constexpr std::string_view CaptionLocation =
    "\xD4\xDA\xD5\xE2\xC0\xEF\xD1\xB0\xD5\xD2";  // 在这里寻找
inline constexpr std::string_view CaptionSubfolders =
    "\xB0\xFC\xBA\xAC\xD7\xD3\xCE\xC4\xBC\xFE\xBC\xD0";  // 包含子文件夹
}  // namespace SchemeText

// What a node of the scheme tree is. Nodes below the top level are all treated like level 1:
// a rule dropped onto a rule makes a third level that reads as rules and caption rows do.
enum class SchemeNodeKind { Item, CaptionRow, Rule };

// The outcome of opening a scheme: not opened without error means the file does not exist.
struct SchemeOpenOutcome {
    bool opened = false;
    TreeStreamStatus status;
};

// Tree1 and the current scheme path, with the tree's owner hooks.
class SchemeTree final : public NodeTreeOwner {
public:
    static constexpr std::uint16_t kNodeHeight = 23;
    static constexpr std::uint32_t kNodeDataSize = 48;  // Tree1GetNodeDataSize

    SchemeTree();

    NodeTree<tWhatFind>& tree() { return tree_; }
    const NodeTree<tWhatFind>& tree() const { return tree_; }
    tWhatFind& record(NodeId node) { return tree_.record(node); }
    const tWhatFind& record(NodeId node) const { return tree_.record(node); }

    SchemeNodeKind kind(NodeId node) const;
    bool isCaptionRow(NodeId node) const { return kind(node) == SchemeNodeKind::CaptionRow; }

    // The owner hooks, under the names of the tree's events.
    void Tree1InitNode(NodeId node);
    void Tree1SaveNode(NodeId node, ByteWriter& out) const;
    void Tree1LoadNode(NodeId node, ByteReader& in);
    void Tree1NewText(NodeId node, int column, std::u16string_view text);
    // Cell text (and hint) of columns 0 to 2, code page 936.
    std::string Tree1GetText(NodeId node, int column) const;

    // The full path of the scheme file the scheme window shows; every save writes to it.
    const std::string& currentSchemePath() const { return currentSchemePath_; }

    // Remembers `path` as the current scheme path; when a file exists there, empties the tree
    // and reads the file into it. A missing file changes nothing else.
    SchemeOpenOutcome OpenScheme(Platform& platform, std::string path);

    // Writes the tree to the current scheme path. Refused while the last opening failed, so a
    // half-read scheme never replaces its file.
    TreeStreamStatus SaveScheme(Platform& platform);

private:
    void initNode(NodeId node) override { Tree1InitNode(node); }
    void saveNode(NodeId node, ByteWriter& out) override { Tree1SaveNode(node, out); }
    void loadNode(NodeId node, ByteReader& in) override { Tree1LoadNode(node, in); }
    std::u16string getText(NodeId node, int column) override;
    void newText(NodeId node, int column, std::u16string_view text) override {
        Tree1NewText(node, column, text);
    }

    NodeTree<tWhatFind> tree_;
    std::string currentSchemePath_;
    bool lastOpenFailed_ = false;
};

// Program folder + scheme name + ".kqs", with "\" put after the folder when it lacks one.
std::string SchemeFilePath(std::string_view programFolder, std::string_view schemeName);

}  // namespace tidora
