// The tool end to end: a generated card photographed onto a desk, read by the real
// SDK from the installation, shown in the dialog and exported.

#include "bench/cardgen/CardPhotograph.h"
#include "bench/cardgen/CardRenderer.h"
#include "bench/cardgen/RandomCard.h"
#include "cardtool/CardPictureExport.h"
#include "cardtool/CardixDlg.h"
#include "cardtool/FinishDlg.h"
#include "cardtool/InstanceChannel.h"
#include "cardtool/core/CardRecordDecoder.h"
#include "cardtool/core/CardSdk.h"
#include "cardtool/core/CardInfoXml.h"
#include "platform/matfile/MatFile.h"
#include "platform/fonts/FontLookup.h"
#include "platform/xml/XmlDocument.h"
#include "tests/support/TempFolder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>

#include <opencv2/core.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace pell::cardtool {
namespace {

// The installed tool folder. The tests take the card artwork from its img subfolder and the SDK
// library from a path below it, so they need an installation to run against.
const std::filesystem::path kTool = std::filesystem::path(PELL_INSTALL_DIR) / "Cradix";

// Collects messages in the order they arrive instead of showing them, so a test can compare the
// whole sequence.
class CRecordingSink : public IMessageSink {
public:
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    std::vector<std::string> messages;
};

class CardixTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Runtime files of the tool go to the test's own folder, which has to exist before the
        // variable names it.
        std::filesystem::create_directories(dir_ / "run");
        ::setenv("XDG_RUNTIME_DIR", (dir_ / "run").c_str(), 1);
    }

    // A photographed card, upside down when `turned`; returns its identity.
    cardgen::CardIdentity Photograph(bool front, const std::filesystem::path& file, unsigned seed = 11,
                                     bool turned = false)
    {
        // The card's data, the rendering and the photograph all draw on this one generator. The
        // same seed therefore gives the same picture only as long as the order of these calls
        // stays the same.
        cardgen::CRandomCard random(seed);
        const cardgen::CardIdentity identity = random.Next();
        const cardgen::CCardRenderer renderer(kTool / "img");
        cardgen::PhotoOptions gentle;
        // Limits the random tilt; the half turn for `turned` is applied separately afterwards.
        gentle.maxRotationDeg = 8;
        const cv::Mat card = renderer.Render(identity, front, random.Rng());
        EXPECT_FALSE(card.empty());
        cv::Mat photo = cardgen::Photograph(card, random.Rng(), gentle);
        if (turned)
            cv::rotate(photo, photo, cv::ROTATE_180);
        EXPECT_TRUE(WriteJpegFile(file, photo, 92));
        return identity;
    }

    // Must be declared before dir_, which is initialised from it. The folder lives as long as the
    // fixture.
    TempFolder temp_{"cardix"};
    const std::filesystem::path dir_ = temp_.Path();
    CRecordingSink sink_;
    // Files handed to the finish action, in the order of the exports.
    std::vector<QString> finished_;
};

TEST_F(CardixTest, FrontOfAGeneratedCardIsReadShownAndExported)
{
    // The blank in the name checks that the command line is taken as one path and not split at
    // spaces.
    const std::filesystem::path photo = dir_ / "front card.jpg";
    const cardgen::CardIdentity id = Photograph(true, photo);

    CCardixDlg dialog(photo.string(), kTool, &sink_);
    // Replaces the opening of the exported file: the test only records what would have been
    // opened. It has to be set before the first export.
    dialog.SetFinishAction([this](const QString& program, const QString& file) {
        EXPECT_EQ(program, QStringLiteral("xdg-open"));
        finished_.push_back(file);
    });
    // The message is read only if there is one, since indexing an empty vector would be undefined.
    ASSERT_TRUE(dialog.Initialise()) << (sink_.messages.empty() ? "" : sink_.messages[0]);
    EXPECT_TRUE(sink_.messages.empty());

    const CardData& card = dialog.Card();
    ASSERT_TRUE(card.front);
    EXPECT_EQ(card.idNumber, id.idNumber);
    EXPECT_EQ(card.name, id.name);
    EXPECT_EQ(card.sex, id.sex);
    // std::to_string writes no leading zeros, so the card must deliver July as "7" and not "07".
    EXPECT_EQ(card.year, std::to_string(id.birthYear));
    EXPECT_EQ(card.month, std::to_string(id.birthMonth));
    EXPECT_EQ(card.day, std::to_string(id.birthDay));
    const std::vector<QString> shown = dialog.FieldTexts();
    // ASSERT, because the first and last entries are indexed next.
    ASSERT_EQ(shown.size(), 8u);
    EXPECT_EQ(shown[0].toStdString(), id.name);
    EXPECT_EQ(shown[7].toStdString(), id.idNumber);

    // The SDK's portrait and the JPEG copy named after the card.
    EXPECT_EQ(ReadMatFile(dir_ / "headPic.bmp").size(), cv::Size(270, 360));
    // The copy lies beside the photo, and its name joins number and name without a separator.
    EXPECT_EQ(card.portraitCopy, dir_.string() + "/" + id.idNumber + id.name + ".jpg");
    EXPECT_EQ(ReadMatFile(card.portraitCopy).size(), cv::Size(270, 360));

    dialog.ExportPicture();
    dialog.ExportInfo();
    ASSERT_EQ(finished_.size(), 2u);
    EXPECT_EQ(finished_[0].toStdString(), dir_.string() + "/ICP.bmp");
    EXPECT_EQ(finished_[1].toStdString(), dir_.string() + "/ICInfo.xml");
    CXmlDocument info;
    ASSERT_TRUE(info.Load(dir_ / "ICInfo.xml"));
    ASSERT_TRUE(info.FindElem("ICInfo"));
    // FindElem searches the current level, so the position has to move inside the root before ICNO
    // can be found.
    info.IntoElem();
    ASSERT_TRUE(info.FindElem("ICNO"));
    EXPECT_EQ(info.GetData(), id.idNumber);
}

TEST_F(CardixTest, BackOfAGeneratedCardGivesAuthorityAndValidity)
{
    const std::filesystem::path photo = dir_ / "back.jpg";
    const cardgen::CardIdentity id = Photograph(false, photo, 12);
    CCardixDlg dialog(photo.string(), kTool, &sink_);
    dialog.SetFinishAction([this](const QString&, const QString& file) { finished_.push_back(file); });
    ASSERT_TRUE(dialog.Initialise());
    const CardData& card = dialog.Card();
    EXPECT_FALSE(card.front);
    EXPECT_EQ(card.authority, id.authority);
    EXPECT_EQ(card.validity, id.validFrom + "--" + id.validTo);
    // Fields of the other side stay empty rather than holding leftovers from the record.
    EXPECT_EQ(card.name, "");
    EXPECT_EQ(dialog.FieldTexts().size(), 2u);
    dialog.ExportPicture();
    // A missing or unreadable file would load as a null image of size 0 × 0, so the size check
    // also proves that the export exists. The back goes to ICB.bmp, the front to ICP.bmp.
    EXPECT_EQ(QImage(QString::fromStdString(dir_.string() + "/ICB.bmp")).size(), QSize(856, 540));
}

TEST_F(CardixTest, UpsideDownCardIsTurnedBeforeReading)
{
    const std::filesystem::path photo = dir_ / "turned.jpg";
    const cardgen::CardIdentity id = Photograph(true, photo, 13, true);
    // Talks to the SDK without the dialog, so the turning is shown to happen within the
    // recognition call. InitSDK comes first, as in the normal reading.
    CUnisSdk sdk(CUnisSdk::LibraryPath(kTool));
    ASSERT_EQ(sdk.InitSDK(), 1);
    // The caller owns the raw record. Zero-filled, so a slot that is not written decodes as an
    // empty string.
    std::vector<char> record(cardsdk::kRecordBytes, 0);
    ASSERT_EQ(sdk.RecogniseAll(photo.string(), record.data(), (dir_ / "headPic.bmp").string()), 1);
    CardData card;
    DecodeCardRecord(record.data(), card);
    EXPECT_TRUE(card.front);
    EXPECT_EQ(card.idNumber, id.idNumber);
}

TEST_F(CardixTest, FinishDialogNamesTheQuotedFile)
{
    // The path holds a non-ASCII character to show that it reaches the text unchanged; the
    // quotation marks belong to the message.
    const CFinishDlg finish(QStringLiteral("xdg-open"), QStringLiteral("/data/卡/ICP.bmp"), nullptr);
    EXPECT_EQ(finish.MessageText(), QStringLiteral("文件导出成功路径\"/data/卡/ICP.bmp\""));
    EXPECT_EQ(finish.windowTitle(), QStringLiteral("对话框"));
}

TEST_F(CardixTest, FailedReadingEndsWithTheGeneralMessage)
{
    // Each case expects two messages: the specific one for the path, then the general one that
    // closes every failed reading.
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {dir_.string() + "/none.jpg", {"文件" + dir_.string() + "/none.jpg不正确", "获取信息失败"}},
        {dir_.string() + "/", {"from device", "获取信息失败"}},
    };
    for (const auto& [commandLine, messages] : cases) {
        // The sink is shared by the cases, so messages of the previous one must go first.
        sink_.messages.clear();
        CCardixDlg dialog(commandLine, kTool, &sink_);
        EXPECT_FALSE(dialog.Initialise());
        EXPECT_EQ(sink_.messages, messages);
    }
    // A tool folder without its SDK: only the general message.
    std::ofstream(dir_ / "pic.jpg") << "x";
    // The picture holds one byte and so passes the check for empty files; the failure then comes
    // from the missing SDK.
    sink_.messages.clear();
    CCardixDlg dialog((dir_ / "pic.jpg").string(), dir_, &sink_);
    EXPECT_FALSE(dialog.Initialise());
    EXPECT_EQ(sink_.messages, std::vector<std::string>{"获取信息失败"});
}

TEST_F(CardixTest, ExportedPictureCarriesTheFieldsAtTheirPlaces)
{
    // The side is left at its default, which is the front, as the name ICP.bmp below shows. Sex
    // stays empty so that its rectangle can serve as the counter-check.
    CardData card;
    card.outputFolder = dir_.string() + "/";
    card.name = "张三丰";
    card.idNumber = "11010519850709002X";
    const std::string file = ExportCardPicture(kTool / "img", card);
    EXPECT_EQ(file, dir_.string() + "/ICP.bmp");
    QImage picture(QString::fromStdString(file));
    ASSERT_EQ(picture.size(), QSize(856, 540));
    // Dark print inside the name rectangle (160, 77, 100, 40), none in the empty sex field.
    const auto darkIn = [&](QRect r) {
        // QRect's bottom() and right() are the last pixels inside, hence the <= in the loops: a
        // rectangle at 160, 77 of 100 × 40 covers columns 160 to 259 and rows 77 to 116.
        int dark = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                dark += qGray(picture.pixel(x, y)) < 80 ? 1 : 0;
        return dark;
    };
    EXPECT_GT(darkIn(QRect(160, 77, 100, 40)), 100);
    EXPECT_GT(darkIn(QRect(300, 445, 400, 40)), 200);
    EXPECT_EQ(darkIn(QRect(160, 143, 40, 40)), 0);
    EXPECT_EQ(darkIn(QRect(100, 77, 40, 40)), 0);  // the label, blue, stays as it was
}

TEST(CardFont, WindowsChineseFaceMapsToAnInstalledChineseFace)
{
    // Installed fonts differ between machines, so the test asks only that the chosen family is
    // among the Chinese ones found here.
    const std::vector<std::string> chinese = ChineseFontFamilies();
    const std::string family = CardFontFamily().toStdString();
    EXPECT_NE(std::find(chinese.begin(), chinese.end(), family), chinese.end()) << family;
}

TEST(InstanceChannel, LaterInstanceAsksTheFirstToRaiseItsWindow)
{
    const TempFolder temp("raise");
    const QString path = QString::fromStdString((temp / "Cardix.socket").string());
    CInstanceChannel first;
    ASSERT_TRUE(first.Listen(path));
    int raised = 0;
    QObject::connect(&first, &CInstanceChannel::RaiseRequested, [&] { ++raised; });
    EXPECT_TRUE(CInstanceChannel::AskToRaise(path));
    QElapsedTimer timer;
    timer.start();
    while (raised == 0 && timer.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(raised, 1);
    EXPECT_FALSE(CInstanceChannel::AskToRaise(path + QStringLiteral(".none"), 200));
}

}  // namespace
}  // namespace pell::cardtool
