// The C entry points of the installed libUnisDll32.so, as a caller loading it sees them.

#include "outside/cardsdk/UnisDll32.h"
#include "tests/support/TempFolder.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace pell::cardsdk {
namespace {

// Deleter for the handle from dlopen. unique_ptr runs it only on a non-null handle, so a failed
// load never reaches dlclose.
struct LibraryCloser {
    void operator()(void* handle) const { ::dlclose(handle); }
};

TEST(UnisDll32, EntryPointsRefuseWhatTheyCannotRead)
{
    const std::filesystem::path library = std::filesystem::path(PELL_INSTALL_DIR) / "Cradix/dll/libUnisDll32.so";
    // RTLD_NOW resolves the library's undefined functions during the load, so a missing dependency
    // fails here with a dlerror text and not in a later call.
    std::unique_ptr<void, LibraryCloser> handle(::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL));
    ASSERT_TRUE(handle) << ::dlerror();
    // The pointers from dlsym stay valid only while the handle keeps the library loaded, so both
    // are used inside its scope.
    auto init = reinterpret_cast<InitSDKFn>(::dlsym(handle.get(), "InitSDK"));
    auto recognise = reinterpret_cast<RecogniseAllFn>(::dlsym(handle.get(), "RecogniseAll"));
    ASSERT_TRUE(init && recognise);
    // Only the two entry points are exported.
    EXPECT_EQ(::dlsym(handle.get(), "_ZN4pell7cardsdk16IsValidIdNumberESt17basic_string_viewIcSt11char_traitsIcEE"),
              nullptr);

    const TempFolder temp("unis");
    const std::filesystem::path& dir = temp.Path();
    const std::string portrait = (dir / "headPic.bmp").string();
    std::ofstream(dir / "not a picture.jpg") << "plain text";
    std::vector<char> record(kRecordBytes, 0);

    EXPECT_EQ(recognise((dir / "not a picture.jpg").c_str(), kRecogniseFromFile, record.data(), portrait.c_str()), 0)
        << "before InitSDK";
    EXPECT_EQ(init((dir / "no data here").c_str(), 0), 0);
    // Has to stop the test on failure: without a ready library the calls below would return 0 just
    // for that reason. It also shows that the failed start with a missing folder does not block a
    // later one.
    ASSERT_EQ(init(nullptr, 0), 1);  // the default data folder
    EXPECT_EQ(init(nullptr, 0), 1);  // and again: still ready
    EXPECT_EQ(recognise((dir / "not a picture.jpg").c_str(), kRecogniseFromFile, record.data(), portrait.c_str()), 0);
    EXPECT_EQ(recognise((dir / "missing.jpg").c_str(), kRecogniseFromFile, record.data(), portrait.c_str()), 0);
    EXPECT_EQ(recognise(nullptr, kRecogniseFromFile, record.data(), portrait.c_str()), 0);
    // Checked last, so it covers the refused calls before and after the start.
    EXPECT_FALSE(std::filesystem::exists(portrait));
}

}  // namespace
}  // namespace pell::cardsdk
