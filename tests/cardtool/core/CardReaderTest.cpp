#include "cardtool/core/CardReader.h"

#include "cardtool/core/PortraitCopy.h"

#include "outside/cardsdk/UnisDll32.h"
#include "platform/matfile/MatFile.h"
#include "tests/support/TempFolder.h"

#include <opencv2/core.hpp>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

namespace pell::cardtool {
namespace {

// Keeps the messages in order, so a test can also prove that none was sent.
class CRecordingSink : public IMessageSink {
public:
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    std::vector<std::string> messages;
};

// An SDK that answers with a fixed record and writes a small portrait, counting calls.
class CScriptedSdk : public ICardSdk {
public:
    // Both calls succeed by default with 1; a test sets one of them to 0 to make that step fail.
    int initResult = 1, recogniseResult = 1;
    std::string name = "王五", idNumber = "11010519850709002X";
    // Optional pointers to variables of the test. The SDK object is moved into the reader, so the
    // test cannot look into it after the reading.
    int* recogniseCalls = nullptr;
    std::string* portraitAsked = nullptr;

    int InitSDK() override { return initResult; }
    int RecogniseAll(const std::string&, char* record, const std::string& portrait) override
    {
        if (recogniseCalls)
            ++*recogniseCalls;
        if (portraitAsked)
            *portraitAsked = portrait;
        // Plain strcpy into the record, so the texts have to fit their slots. Record and portrait
        // are written even when the scripted result is a failure.
        std::strcpy(record + cardsdk::SlotOffset(cardsdk::kSlotName), name.c_str());
        std::strcpy(record + cardsdk::SlotOffset(cardsdk::kSlotIdNumber), idNumber.c_str());
        std::strcpy(record + cardsdk::kBirthYearOffset, "1985.07.09");
        // Mat takes rows before columns: this portrait is 27 wide and 36 high.
        WriteBmpFile(portrait, cv::Mat(36, 27, CV_8UC3, cv::Scalar(10, 200, 30)));
        return recogniseResult;
    }
};

class CardReaderTest : public testing::Test {
protected:
    void SetUp() override
    {
        picture_ = (dir_ / "card photo.jpg").string();
        // Needs some content because an empty file is refused. It need not be an image, as the
        // scripted SDK never opens it.
        std::ofstream(picture_) << "picture bytes";
    }

    // Runs one reading and counts how often the SDK is asked for. card_ is not reset in between,
    // so it may still hold values from an earlier call in the same test.
    int Read(const std::string& commandLine, std::unique_ptr<ICardSdk> sdk = nullptr)
    {
        sdkLoads_ = 0;
        // Parked in a member because the loader hands it over by move; a second load within the
        // same reading would yield null.
        pending_ = std::move(sdk);
        CCardReader reader(
            [this] {
                ++sdkLoads_;
                return std::move(pending_);
            },
            sink_);
        return reader.Read(commandLine, card_);
    }

    TempFolder temp_{"cardreader"};
    const std::filesystem::path dir_ = temp_.Path();
    std::string picture_;
    CRecordingSink sink_;
    CardData card_;
    int sdkLoads_ = 0;
    std::unique_ptr<ICardSdk> pending_;
};

TEST_F(CardReaderTest, BadInputPathsAreReportedBeforeTheSdkIsLoaded)
{
    const std::string folder = dir_.string() + "/";
    std::ofstream(dir_ / "empty.jpg");
    const struct {
        std::string commandLine;
        std::string message;
    } cases[] = {
        {dir_.string() + "/missing/card.jpg", "文件" + dir_.string() + "/missing/路径不正确"},
        {"card.jpg", "文件路径不正确"},  // no folder at all
        {folder, "from device"},        // a folder ending in '/'
        {folder + "empty.jpg", "文件" + folder + "empty.jpg不正确"},
        {folder + "none.jpg", "文件" + folder + "none.jpg不正确"},
    };
    for (const auto& c : cases) {
        sink_.messages.clear();
        // A working SDK is offered, so the 0 can come only from the path check.
        EXPECT_EQ(Read(c.commandLine, std::make_unique<CScriptedSdk>()), 0) << c.commandLine;
        EXPECT_EQ(sink_.messages, std::vector<std::string>{c.message}) << c.commandLine;
        EXPECT_EQ(sdkLoads_, 0) << c.commandLine;
    }
    // An existing folder counts as the device even without the closing slash.
    std::filesystem::create_directories(dir_ / "device");
    sink_.messages.clear();
    EXPECT_EQ(Read(folder + "device"), 0);
    EXPECT_EQ(sink_.messages, std::vector<std::string>{"from device"});
}

TEST_F(CardReaderTest, SdkFailuresFailSilently)
{
    auto failingInit = std::make_unique<CScriptedSdk>();
    // Both failures give 0 and no message at this level; the dialog adds the general one.
    failingInit->initResult = 0;
    EXPECT_EQ(Read(picture_, std::move(failingInit)), 0);
    auto failingRead = std::make_unique<CScriptedSdk>();
    failingRead->recogniseResult = 0;
    EXPECT_EQ(Read(picture_, std::move(failingRead)), 0);
    EXPECT_TRUE(sink_.messages.empty());
}

TEST_F(CardReaderTest, MissingSdkLibraryCountsAsFailedInitialisation)
{
    // The temporary folder holds no library, so loading fails at run time and has to end like a
    // failed InitSDK.
    CCardReader reader([&] { return std::make_unique<CUnisSdk>(CUnisSdk::LibraryPath(dir_)); }, sink_);
    EXPECT_EQ(reader.Read(picture_, card_), 0);
    EXPECT_TRUE(sink_.messages.empty());

    // A library without the entry points is no SDK either.
    CUnisSdk notAnSdk("libm.so.6");
    // The maths library loads but lacks the SDK's functions. The object must remain callable and
    // answer 0 instead of jumping through a null pointer.
    EXPECT_FALSE(notAnSdk.IsLoaded());
    std::vector<char> record(cardsdk::kRecordBytes);
    EXPECT_EQ(notAnSdk.InitSDK(), 0);
    EXPECT_EQ(notAnSdk.RecogniseAll(picture_, record.data(), "x"), 0);
}

TEST_F(CardReaderTest, FrontIsReadAndItsPortraitCopiedAsJpeg)
{
    int calls = 0;
    std::string portrait;
    auto sdk = std::make_unique<CScriptedSdk>();
    sdk->recogniseCalls = &calls;
    sdk->portraitAsked = &portrait;
    ASSERT_EQ(Read(picture_, std::move(sdk)), 1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(portrait, dir_.string() + "/headPic.bmp");
    EXPECT_EQ(card_.outputFolder, dir_.string() + "/");
    EXPECT_TRUE(card_.front);
    // The scripted date is "1985.07.09", so the leading zero of the month has been dropped.
    EXPECT_EQ(card_.month, "7");
    EXPECT_EQ(card_.portraitCopy, dir_.string() + "/11010519850709002X王五.jpg");
    const cv::Mat copy = ReadMatFile(card_.portraitCopy);
    EXPECT_EQ(copy.size(), cv::Size(27, 36));
    std::ifstream in(card_.portraitCopy, std::ios::binary);
    // A JPEG file starts with the byte 0xFF, a BMP file with the letter B.
    EXPECT_EQ(in.get(), 0xFF);  // JPEG, whatever the BMP source
}

TEST_F(CardReaderTest, RecognisedTextCannotSteerThePortraitCopyOutOfTheFolder)
{
    auto sdk = std::make_unique<CScriptedSdk>();
    // The slashes become underscores, giving ".._.._etc_x"; the dots stay, since without a
    // separator they no longer lead to a parent folder. In the number, the control character and
    // the colon are replaced one by one, giving "1__2".
    sdk->name = "../../etc/x";
    sdk->idNumber = "1\x01:2";
    ASSERT_EQ(Read(picture_, std::move(sdk)), 1);
    EXPECT_EQ(card_.portraitCopy, dir_.string() + "/1__2.._.._etc_x.jpg");
    EXPECT_TRUE(std::filesystem::exists(card_.portraitCopy));
}

TEST(PortraitFileName, ForbiddenCharactersBecomeUnderscores)
{
    // One underscore replaces each forbidden character, so the seven in the fourth case give
    // seven. Tab and 0x7F are covered as control characters, while the UTF-8 bytes of the Chinese
    // name pass unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"张三", "123张三.jpg"},   {"a/b", "123a_b.jpg"},     {"a\\b", "123a_b.jpg"},
        {"<>:\"|?*", "123_______.jpg"}, {"tab\there", "123tab_here.jpg"}, {"del\x7f", "123del_.jpg"},
    };
    for (const auto& [name, file] : cases)
        EXPECT_EQ(PortraitFileName("123", name), file) << name;
}

}  // namespace
}  // namespace pell::cardtool
