#pragma once
// Command ids of the file list's context menu.

namespace pell::filemenu {

inline constexpr int Open = 32772;
inline constexpr int Copy = 32774;
inline constexpr int Delete = 32785;
inline constexpr int Properties = 32786;
inline constexpr int Rename = 32789;
inline constexpr int NameRule = 32792;
inline constexpr int StorageFolder = 32793;
inline constexpr int MergePdf = 32795;
inline constexpr int Compare = 32796;
inline constexpr int CopyPrint = 32798;

}  // namespace pell::filemenu
