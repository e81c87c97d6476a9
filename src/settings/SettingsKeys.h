#pragma once

// The exact texts of kqs.ini. The keys of lines 1 to 4 are the captions of the option controls,
// and a line is only ever recognised by comparing it whole with one of these texts.
// All texts are code page 936.

namespace tidora::settings {

// Line numbers of the settings list.
inline constexpr int kProtectionLine = 0;
inline constexpr int kDeletionMethodLine = 1;
inline constexpr int kEmptyRecycleBinLine = 2;
inline constexpr int kSystemIconsLine = 3;
inline constexpr int kSeparateThreadLine = 4;
inline constexpr int kLineCount = 5;

inline constexpr char kSeparator[] = " = ";

// 激活误删机制
inline constexpr char kProtectionKey[] = "\xBC\xA4\xBB\xEE\xCE\xF3\xC9\xBE\xBB\xFA\xD6\xC6";
// 删除方式
inline constexpr char kDeletionMethodKey[] = "\xC9\xBE\xB3\xFD\xB7\xBD\xCA\xBD";
// 直接删除文件
inline constexpr char kDirectDeletionCaption[] = "\xD6\xB1\xBD\xD3\xC9\xBE\xB3\xFD\xCE\xC4\xBC\xFE";
// 删除文件到回收站
inline constexpr char kRecycleBinCaption[] =
    "\xC9\xBE\xB3\xFD\xCE\xC4\xBC\xFE\xB5\xBD\xBB\xD8\xCA\xD5\xD5\xBE";
// 删除完成清空回收站
inline constexpr char kEmptyRecycleBinKey[] =
    "\xC9\xBE\xB3\xFD\xCD\xEA\xB3\xC9\xC7\xE5\xBF\xD5\xBB\xD8\xCA\xD5\xD5\xBE";
// 允许使用系统图标
inline constexpr char kSystemIconsKey[] =
    "\xD4\xCA\xD0\xED\xCA\xB9\xD3\xC3\xCF\xB5\xCD\xB3\xCD\xBC\xB1\xEA";
// 允许使用单独的线程遍历硬盘
inline constexpr char kSeparateThreadKey[] =
    "\xD4\xCA\xD0\xED\xCA\xB9\xD3\xC3\xB5\xA5\xB6\xC0\xB5\xC4\xCF\xDF\xB3\xCC\xB1\xE9\xC0\xFA\xD3"
    "\xB2"
    "\xC5\xCC";

// Whole lines.
inline constexpr char kProtectionOnLine[] =
    "\xBC\xA4\xBB\xEE\xCE\xF3\xC9\xBE\xBB\xFA\xD6\xC6"
    " = True";
inline constexpr char kProtectionOffLine[] =
    "\xBC\xA4\xBB\xEE\xCE\xF3\xC9\xBE\xBB\xFA\xD6\xC6"
    " = False";
inline constexpr char kDirectDeletionLine[] =
    "\xC9\xBE\xB3\xFD\xB7\xBD\xCA\xBD"
    " = "
    "\xD6\xB1\xBD\xD3\xC9\xBE\xB3\xFD\xCE\xC4\xBC\xFE";
inline constexpr char kRecycleBinLine[] =
    "\xC9\xBE\xB3\xFD\xB7\xBD\xCA\xBD"
    " = "
    "\xC9\xBE\xB3\xFD\xCE\xC4\xBC\xFE\xB5\xBD\xBB\xD8\xCA\xD5\xD5\xBE";
inline constexpr char kEmptyRecycleBinOnLine[] =
    "\xC9\xBE\xB3\xFD\xCD\xEA\xB3\xC9\xC7\xE5\xBF\xD5\xBB\xD8\xCA\xD5\xD5\xBE"
    " = True";
inline constexpr char kEmptyRecycleBinOffLine[] =
    "\xC9\xBE\xB3\xFD\xCD\xEA\xB3\xC9\xC7\xE5\xBF\xD5\xBB\xD8\xCA\xD5\xD5\xBE"
    " = False";
inline constexpr char kSystemIconsOnLine[] =
    "\xD4\xCA\xD0\xED\xCA\xB9\xD3\xC3\xCF\xB5\xCD\xB3\xCD\xBC\xB1\xEA"
    " = True";
// The lower-case "false" is what the program has always written for this one setting.
inline constexpr char kSystemIconsOffLine[] =
    "\xD4\xCA\xD0\xED\xCA\xB9\xD3\xC3\xCF\xB5\xCD\xB3\xCD\xBC\xB1\xEA"
    " = false";
inline constexpr char kSeparateThreadOffLine[] =
    "\xD4\xCA\xD0\xED\xCA\xB9\xD3\xC3\xB5\xA5\xB6\xC0\xB5\xC4\xCF\xDF\xB3\xCC\xB1\xE9\xC0\xFA\xD3"
    "\xB2"
    "\xC5\xCC"
    " = Off";

// The name the file is created under when none exists yet.
inline constexpr char kFileName[] = "kqs.ini";

}  // namespace tidora::settings
