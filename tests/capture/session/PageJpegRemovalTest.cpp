#include "capture/session/PageJpegRemoval.h"

#include "capture/app/AntGhazi.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace pell {
namespace {

std::string ProgramLog()
{
    std::ifstream in(CAntGhazi().GetModuleFolder() + "/log.txt", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(PageJpegRemoval, AJpegThatStaysIsLoggedWithItsPath)
{
    struct Case {
        const char* name;
        void (*make)(const TempFolder&, const std::string& path);
        bool gone;
    };
    const Case cases[] = {
        {"written", [](const TempFolder&, const std::string& p) { std::ofstream(p) << "jpeg"; }, true},
        {"never made", [](const TempFolder&, const std::string&) {}, true},
        // Nobody, root included, removes a folder that still holds something.
        {"held", [](const TempFolder&, const std::string& p) {
             std::filesystem::create_directories(p + "/inside");
         }, false},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        const std::string path = folder.File(std::string(c.name) + "-IMG_0001.jpg");
        c.make(folder, path);
        EXPECT_EQ(RemovePageJpeg(path), c.gone) << c.name;
        EXPECT_EQ(std::filesystem::exists(path), !c.gone) << c.name;
        EXPECT_EQ(ProgramLog().find(path) != std::string::npos, !c.gone) << c.name;
    }
}

}  // namespace
}  // namespace pell
