#pragma once
// The file types the program saves pages as, by their file-type text.

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace pell {

// The picture types, in the order the file-type list offers them; "gif" is offered only
// when the product configuration allows it. Each of them can also be a PDF page.
inline constexpr std::array<std::string_view, 5> kPictureFileTypes = {"bmp", "jpg", "tif", "png", "gif"};
// A page saved as "pdf" is a one-page PDF of a JPEG.
inline constexpr std::string_view kPdfFileType = "pdf";

inline bool IsPictureFileType(std::string_view type)
{
    return std::find(kPictureFileTypes.begin(), kPictureFileTypes.end(), type) != kPictureFileTypes.end();
}

// A type a page can be saved as: a picture type or "pdf".
inline bool IsSaveFileType(std::string_view type) { return type == kPdfFileType || IsPictureFileType(type); }

// The file-type list: bmp, jpg, tif, png, then gif and pdf when they are offered.
inline std::vector<std::string> OfferedFileTypes(bool gif, bool pdf)
{
    std::vector<std::string> types;
    for (std::string_view type : kPictureFileTypes)
        if (gif || type != "gif")
            types.emplace_back(type);
    if (pdf)
        types.emplace_back(kPdfFileType);
    return types;
}

}  // namespace pell
