/*
 * Signs and checks a small PNG through a library looked up under the program folder, once with the
 * installed library and once with it absent or incomplete. The fixture makes a fresh unsigned
 * picture for each test. The first test relies on its order: the file is checked unsigned, then
 * signed, then altered.
 */
#include "capture/files/signing/TransFunctionKestra.h"

#include "platform/picture/Picture.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace pell {
namespace {

class TransFunctionKestraTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Set before the signing object is built, so that anything looked up under the user's
        // configuration folder is sought in the temporary one.
        setenv("XDG_CONFIG_HOME", folder_.File("config").c_str(), 1);
        CPicture p(16, 8, 24);
        for (int x = 0; x < 16; ++x)
            p.SetPixelColor(x, x % 8, Bgr{200, 10, uint8_t(x * 15)});
        ASSERT_TRUE(p.Save(file_, PictureFormat::Png));
    }
    void TearDown() override { unsetenv("XDG_CONFIG_HOME"); }

    // Has to stay above `file_`, whose initialiser calls it.
    TempFolder folder_{"transfunction"};
    // A name with blanks and letters beyond ASCII.
    std::string file_ = folder_.File("Prüfung Seite 1.png");
};

TEST_F(TransFunctionKestraTest, SignsAndChecksThroughTheInstalledLibrary)
{
    CTransFunctionKestra signing(std::string(PELL_INSTALL_DIR) + "/");
    ASSERT_TRUE(signing.IsAvailable());
    EXPECT_FALSE(signing.CheckFile(file_));
    ASSERT_TRUE(signing.SignFile(file_));
    EXPECT_TRUE(signing.CheckFile(file_));

    std::string bytes = ReadFileBytes(file_);
    // Flips one bit and keeps the length, so the check has only the content to go by.
    bytes[20] = char(bytes[20] ^ 0x10);
    std::ofstream(file_, std::ios::binary | std::ios::trunc) << bytes;
    EXPECT_FALSE(signing.CheckFile(file_));
    EXPECT_FALSE(signing.SignFile(folder_.File("missing.png")));
}

TEST_F(TransFunctionKestraTest, WithoutTheLibraryOrOneOfItsEntryPointsNothingIsSignedOrVerified)
{
    const std::string noLibrary = folder_.Text() + "/";
    // The second folder stands for a library with CheckFile but no signing function. Checking is
    // expected to fail there too, so half a library counts as none.
    for (const std::string& programFolder : {noLibrary, std::string(PELL_HALF_LIBRARY_FOLDER)}) {
        SCOPED_TRACE(programFolder);
        CTransFunctionKestra signing(programFolder);
        const std::string before = ReadFileBytes(file_);
        EXPECT_FALSE(signing.IsAvailable());
        EXPECT_FALSE(signing.SignFile(file_));
        EXPECT_EQ(ReadFileBytes(file_), before);
        EXPECT_FALSE(signing.CheckFile(file_));
    }
}

}  // namespace
}  // namespace pell
