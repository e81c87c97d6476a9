#pragma once

// The search's own texts, code page 936, spelled once as GBK byte escapes with the words beside
// them.

#include <string_view>

namespace tidora::SearchText {

// Results tree.
inline constexpr std::string_view BlockedGroupCaption =
    "  \xD2\xD1\xD7\xE8\xD6\xB9\xC9\xBE\xB3\xFD\xB5\xC4\xCF\xEE\xC4\xBF";  // "  已阻止删除的项目"
inline constexpr std::string_view BlockedCountBefore = "\xB9\xB2\xD7\xE8\xD6\xB9 ";  // "共阻止 "
inline constexpr std::string_view BlockedCountAfter = " \xB8\xF6\xB6\xD4\xCF\xF3";   // " 个对象"
inline constexpr std::string_view CleanableCountAfter =
    " \xB8\xF6\xB6\xD4\xCF\xF3\xBF\xC9\xD2\xD4\xC7\xE5\xB3\xFD";  // " 个对象可以清除"

// Status sentence.
inline constexpr std::string_view SearchDone = "\xCB\xD1\xCB\xF7\xCD\xEA\xB3\xC9";  // 搜索完成
inline constexpr std::string_view FoundBefore = "\xA3\xAC\xB9\xB2\xD5\xD2\xB5\xBD";  // "，共找到"
inline constexpr std::string_view FoundAfter =
    "\xB8\xF6\xB6\xD4\xCF\xF3,\xD5\xBC\xD3\xC3";                          // "个对象,占用"
inline constexpr std::string_view KilobytesSpace = "KB\xBF\xD5\xBC\xE4";  // "KB空间"
inline constexpr std::string_view MegabytesSpace = "MB\xBF\xD5\xBC\xE4";  // "MB空间"
inline constexpr std::string_view BlockedHintBefore = "\xD2\xD1\xD7\xE8\xD6\xB9";  // 已阻止
inline constexpr std::string_view BlockedHintAfter = "\xB8\xF6\xB6\xD4\xCF\xF3";   // 个对象
inline constexpr std::string_view NoResults =
    "\xCB\xD1\xCB\xF7\xCD\xEA\xB1\xCF\xA3\xAC\xC3\xBB\xD3\xD0\xBD\xE1\xB9\xFB\xBF\xC9\xD2\xD4\xCF"
    "\xD4\xCA\xBE\xA1\xA3\xB5\xA5\xBB\xF7";  // 搜索完毕，没有结果可以显示。单击
inline constexpr std::string_view Collecting =
    "\xD5\xFD\xD4\xDA\xCB\xD1\xBC\xAF\xC7\xE5\xC0\xED\xD0\xC5\xCF\xA2\xA3\xAC\xC7\xEB\xB5\xC8\xB4"
    "\xFD...";  // 正在搜集清理信息，请等待...

// Log lines of the drives.
inline constexpr std::string_view DrivePrepared =
    "\xD7\xBC\xB1\xB8\xCB\xD1\xCB\xF7\xCE\xC4\xBC\xFE\xBC\xD0 ";  // "准备搜索文件夹 "
inline constexpr std::string_view DriveSearching =
    "  \xD5\xFD\xD4\xDA\xCB\xD1\xCB\xF7\xCE\xC4\xBC\xFE\xBC\xD0  ";  // "  正在搜索文件夹  "
inline constexpr std::string_view DriveSearched =
    "  \xCB\xD1\xCB\xF7\xCE\xC4\xBC\xFE\xBC\xD0 ";                          // "  搜索文件夹 "
inline constexpr std::string_view DriveDone = " \xD2\xD1\xCD\xEA\xB3\xC9";  // " 已完成"

// The recycle-bin folders at the top of a drive; nothing in or named like them is a result.
inline constexpr std::string_view RecycledFolder = ":\\Recycled";
inline constexpr std::string_view RecyclerFolder = ":\\Recycler";

}  // namespace tidora::SearchText
