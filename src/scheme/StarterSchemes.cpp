/*
 * Builds the starter cleanup schemes and writes each one as a scheme file into a freshly created
 * Program folder. StarterSchemes assembles plain data: schemes, their items and each item's rules.
 * BuildStarterScheme turns one scheme into SchemeTree nodes. SeedStarterSchemes drives both,
 * opening each tree on its target path before building and saving it.
 */
#include "scheme/StarterSchemes.h"

#include "locations/LocationKinds.h"

namespace tidora {

namespace {

constexpr char kTemporaryFiles[] = "\xC1\xD9\xCA\xB1\xCE\xC4\xBC\xFE";           // 临时文件
constexpr char kTemporaryFolder[] = "\xC1\xD9\xCA\xB1\xCE\xC4\xBC\xFE\xBC\xD0";  // 临时文件夹
constexpr char kCachesAndThumbnails[] =
    "\xBB\xBA\xB4\xE6\xD3\xEB\xCB\xF5\xC2\xD4\xCD\xBC";                    // 缓存与缩略图
constexpr char kThumbnails[] = "\xCB\xF5\xC2\xD4\xCD\xBC";                 // 缩略图
constexpr char kApplicationCaches[] = "\xB3\xCC\xD0\xF2\xBB\xBA\xB4\xE6";  // 程序缓存
constexpr char kEditorBackupFiles[] =
    "\xB1\xE0\xBC\xAD\xC6\xF7\xB1\xB8\xB7\xDD\xCE\xC4\xBC\xFE";  // 编辑器备份文件
constexpr char kEditorBackups[] = "\xB1\xE0\xBC\xAD\xC6\xF7\xB1\xB8\xB7\xDD";  // 编辑器备份

// Joins a location variable and an optional tail with a backslash, so the variable always ends
// with a separator: InFolderOf(v) gives v followed by a backslash, and InFolderOf(v,
// "thumbnails\\") gives v, a backslash, then thumbnails and a backslash.
std::string InFolderOf(std::string_view variable, std::string_view below = {}) {
    return std::string(variable) + "\\" + std::string(below);
}

}  // namespace

std::vector<StarterScheme> StarterSchemes(Platform& platform) {
    std::vector<StarterScheme> schemes = {
        {kTemporaryFiles, {{kTemporaryFolder, {{"*.*", InFolderOf(kTempDirVariable)}}}}},
        {kCachesAndThumbnails,
         {
             {kThumbnails, {{"*.*", InFolderOf(kInternetCacheDirVariable, "thumbnails\\")}}},
             {kApplicationCaches, {{"*.*", InFolderOf(kInternetCacheDirVariable)}}},
         }},
    };
    // The editor-backup scheme is added only when the platform reports a home folder; its three
    // rules all search that folder, including subfolders by the StarterRule default.
    if (auto home = platform.homeFolder()) {
        schemes.push_back(
            {kEditorBackupFiles,
             {{kEditorBackups, {{"*~", *home}, {"*.bak", *home}, {"*.swp", *home}}}}});
    }
    return schemes;
}

void BuildStarterScheme(const StarterScheme& scheme, SchemeTree& tree) {
    NodeTree<tWhatFind>& nodes = tree.tree();
    for (const StarterItem& item : scheme.items) {
        // Each item is a top-level node under kNoNode, named before it is initialised; its first
        // child is the caption row, so its rules take child positions 1 and later.
        const NodeId itemNode = nodes.addChild(kNoNode);
        tree.record(itemNode).nodeName = item.name;
        nodes.ensureInitialized(itemNode);
        nodes.ensureInitialized(nodes.addChild(itemNode));  // the caption row
        for (const StarterRule& rule : item.rules) {
            const NodeId ruleNode = nodes.addChild(itemNode);
            tWhatFind& record = tree.record(ruleNode);
            record.pattern = rule.pattern;
            record.location = rule.location;
            // The record stores subfolders as the integer 1 or 0, not as a bool.
            record.subfolders = rule.subfolders ? 1 : 0;
            nodes.ensureInitialized(ruleNode);
        }
    }
}

TreeStreamStatus SeedStarterSchemes(Platform& platform) {
    // Nothing is written when the Program folder was not created by this process.
    if (!platform.programFolderIsNew()) {
        return TreeStreamStatus::Success();
    }
    const std::string folder = platform.programFolder();
    for (const StarterScheme& scheme : StarterSchemes(platform)) {
        const std::string path = SchemeFilePath(folder, scheme.name);
        // Any existing entry at the path, file or otherwise, is left untouched and that scheme is
        // skipped.
        if (platform.entryKind(path) != EntryKind::None) {
            continue;
        }
        SchemeTree tree;
        tree.OpenScheme(platform, path);  // a missing file: only remembers the path
        BuildStarterScheme(scheme, tree);
        // Stops at the first failed save; schemes saved before it stay on disk and later ones are
        // not written.
        if (TreeStreamStatus saved = tree.SaveScheme(platform); !saved) {
            return saved;
        }
    }
    return TreeStreamStatus::Success();
}

}  // namespace tidora
