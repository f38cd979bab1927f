#pragma once
// ICInfo.xml in the output folder: the fields of both card sides as one UTF-8
// document with CR LF line ends. Exporting a side sets that side's elements and
// keeps what an earlier export wrote for the other side; a missing or unreadable
// file starts again from the empty template.

#include "cardtool/core/CardData.h"

#include <filesystem>
#include <string_view>

namespace pell::cardtool {

inline constexpr std::string_view kCardInfoFileName = "ICInfo.xml";
inline constexpr std::string_view kCardInfoDeclaration = R"(<?xml version="1.0" encoding="UTF-8"?>)";

// Writes the side held by `card`; true when the file was saved.
bool ExportCardInfo(const std::filesystem::path& file, const CardData& card);

}  // namespace pell::cardtool
