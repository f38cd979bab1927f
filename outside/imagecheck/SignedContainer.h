#pragma once
// Where each picture format keeps the signature record, so that every reader skips
// it: JPEG in an APP15 segment among the header's application segments, PNG in the
// private ancillary chunk "psIG" just before IEND, TIFF, BMP and GIF in a block after
// the end of the picture data (record, its length, "PellSEnd"), which their readers
// never reach. Nothing here decodes pixels: the file is only walked as far as
// needed to find the blocks.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pell::imagecheck {

enum class Container { Unknown, Jpeg, Png, Tiff, Bmp, Gif };

// The format from the leading bytes.
Container DetectContainer(std::string_view file);

struct SplitPicture {
    Container Kind = Container::Unknown;
    // False when the file's structure could not be walked (a damaged header): then
    // nothing else is set.
    bool Walked = false;
    // The file without any signature block: the bytes a signature covers.
    std::string Content;
    // The record bytes of every signature block found, in file order; a block whose
    // own check value is wrong gives an empty record.
    std::vector<std::string> Records;
};

SplitPicture SplitSignature(std::string_view file);

// Adjusts what the header of `content` says about the file's length to the file
// with a block of `recordSize` added, before the content is signed: BMP readers
// compare the header's file size with the file's.
void FitHeaderToSignature(Container kind, std::string& content, size_t recordSize);

// `content` (a file without signature blocks) with one block holding `record`.
// Nothing when the content's structure cannot be walked.
std::optional<std::string> EmbedSignature(Container kind, std::string_view content, std::string_view record);

}  // namespace pell::imagecheck
