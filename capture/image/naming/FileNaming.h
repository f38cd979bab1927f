#pragma once
// File names of captured pages under the three naming rules (CAppContext NameType):
// 0 custom prefix with a counter, 1 local time, 2 barcode text. Nothing is kept
// between calls: every name is worked out from the folder's entries and the clock.

#include "capture/app/AppContext.h"
#include "platform/picture/Picture.h"

#include <ctime>
#include <string>
#include <string_view>

namespace pell {

enum NameRule : int {
    kNameRuleCustom = 0,
    kNameRuleTime = 1,
    kNameRuleBarcode = 2,
};

// The next file name (without folder or extension) under the rule `nameType` (the
// snapshot of NameType): rule 0 CusName + counter suffix, rule 1 the local time of
// `now`, rule 2 the cleaned text of the first barcode in `workingImage` (cut to fit the
// file system's name limit, see FitNameToFolder) or "Unknown"
// + the next number in FilePath; any other rule gives an empty name. An empty folder
// means FilePath. A rule's name that is already taken in the folder (see IsNameTaken)
// gets "_1", "_2", … appended until it is free.
std::string MakeFileName(const CAppContext& context, int nameType, const std::string& folder,
                         const CPicture* workingImage, std::time_t now);
std::string MakeFileName(const CAppContext& context, int nameType, const std::string& folder,
                         const CPicture* workingImage);

// True when no entry exists yet at FilePath + "/" + next name + "." + extension, the
// path the next save under `nameType` would use.
bool IsNextFileNameFree(const CAppContext& context, int nameType, const std::string& extension,
                        const CPicture* workingImage, std::time_t now);

// The largest number following `prefix` (case-sensitive) in the names of the entries
// of `folder` (files and sub-folders): the part of a name before its first ".", minus
// the prefix, minus a leading character when it holds a "_", read as a leading
// integer. 0 when no entry gives a larger number or the folder cannot be read.
int FindLastNumber(const std::string& folder, const std::string& prefix);

// "_000" + n for 1–9, "_00" + n for 10–99, "_0" + n for 100–999, "_" + n from 1000.
std::string CounterName(const std::string& prefix, int n);

// "%d%d%d_%d%d%d" of year, month (1–12), day, hour, minute, second, no zero padding.
std::string TimeName(const std::tm& localTime);

// The characters no name the program gives a file may hold: \ / : * ? " < > | (the
// ones the failed-save message lists) and the control characters 0x00–0x1F and 0x7F,
// which would break the one-path-per-line lists the programs print.
bool IsForbiddenFileNameChar(char c);

// The barcode text with every forbidden file-name character replaced by "_".
std::string CleanBarcodeName(std::string_view text);

// Room a file name needs beyond the name itself: "_" and a counter of up to ten
// digits, "." and an extension, and the temporary name of an atomic write ("." before,
// ".XXXXXX" after).
constexpr size_t kFileNameReserve = 32;

// `name` cut at a UTF-8 character boundary so that it, plus kFileNameReserve bytes,
// fits the longest file name the file system of `folder` accepts (255 bytes when the
// folder cannot tell). A barcode may hold far more text than a file name can.
std::string FitNameToFolder(std::string name, const std::string& folder);

// True when an entry of `folder` is named `name` or `name` followed by "." and
// extensions (for a name without ".": the part of the entry's name before its first
// "." is `name`).
bool IsNameTaken(const std::string& folder, const std::string& name);
// `name` when it is free in `folder`, else the first free of name_1, name_2, …
std::string FreeName(const std::string& folder, const std::string& name);

// True when `name` can be joined to the storage folder as a file name: it holds no
// forbidden file-name character. Saves refuse other names so that no name leads a file
// out of the storage folder.
bool IsStorableFileName(std::string_view name);

}  // namespace pell
