/*
 * Checks that destroying a CAppContext writes its two settings files into the cfg folder while
 * SaveOnExit is set, and leaves them out otherwise.
 */
#include "capture/app/AppContext.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace pell {
namespace {

TEST(AppContextSave, SettingsFilesAreWrittenAtTheEndOnlyWhileSaveOnExitIsSet)
{
    for (const bool save : {true, false}) {
        SCOPED_TRACE(save ? "saving" : "not saving");
        TempFolder program("pell-context");
        std::filesystem::create_directories(program / "cfg");
        {
            // The inner block ends the context's life before the checks, since the files are
            // written on destruction.
            CAppContext context(program.Text() + "/");
            context.SaveOnExit = save;
            context.FileType = 3;
        }
        EXPECT_EQ(std::filesystem::exists(program / "cfg/lastSetting.xml"), save);
        EXPECT_EQ(std::filesystem::exists(program / "cfg/captureMode.xml"), save);
    }
}

}  // namespace
}  // namespace pell
