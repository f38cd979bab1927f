#include "outside/ocr/GlyphRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace pell {
namespace {

TEST(InstalledTextFaces, PlainFacesOfChineseAndLatinFamilies)
{
    const std::vector<FontFace> faces = InstalledTextFaces();
    for (const char* family : {"WenQuanYi Micro Hei", "WenQuanYi Zen Hei", "DejaVu Serif", "Liberation Sans"}) {
        const std::string file = FontFileOfFamily(family);
        if (file.empty())
            continue;  // not installed here
        EXPECT_TRUE(std::any_of(faces.begin(), faces.end(), [&](const FontFace& f) { return f.file == file; }))
            << family;
    }
    for (const FontFace& face : faces) {
        const std::string name = std::filesystem::path(face.file).filename().string();
        EXPECT_EQ(name.find("Bold"), std::string::npos) << name;
        EXPECT_EQ(name.find("Italic"), std::string::npos) << name;
        EXPECT_EQ(name.find("Oblique"), std::string::npos) << name;
        EXPECT_EQ(std::count_if(faces.begin(), faces.end(), [&](const FontFace& f) { return f.file == face.file; }), 1)
            << name;
    }
}

}  // namespace
}  // namespace pell
