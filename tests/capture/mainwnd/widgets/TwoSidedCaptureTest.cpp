// The two-sided ID card capture from the main window on the demo camera playing a
// folder of two pictures in turn: a light red card (the front) and a light blue one
// (the back), each on a dark desk. The automatic crop cuts each card out, and both
// end as one picture, front above back.

#include "capture/dialogs/idcard/Dialog_CardCapture.h"
#include "capture/mainwnd/ControlIds.h"
#include "capture/video/IVideo.h"
#include "platform/picture/Picture.h"
#include "tests/capture/mainwnd/widgets/MainWindowFixture.h"

#include <QAbstractButton>

#include <atomic>

namespace pell::test {
namespace {

constexpr Bgr kFrontCard{190, 190, 250};
constexpr Bgr kBackCard{250, 215, 170};

// The colour at the centre of the latest preview frame: tells which card is shown.
class CentreColour : public IPutImage {
public:
    int PutImage(const uint8_t* pixels, int width, int height, int) override
    {
        const int rowBytes = (width * 24 + 31) / 32 * 4;
        const uint8_t* p = pixels + size_t(height / 2) * rowBytes + size_t(width / 2) * 3;
        blue_ = p[0];
        red_ = p[2];
        return 1;
    }
    bool ShowsFront() const { return red_.load() > 220 && blue_.load() < 220; }
    bool ShowsBack() const { return blue_.load() > 220 && red_.load() < 220; }

private:
    std::atomic<int> blue_{0}, red_{0};
};

bool Near(Bgr a, Bgr b)
{
    return std::abs(a.b - b.b) < 30 && std::abs(a.g - b.g) < 30 && std::abs(a.r - b.r) < 30;
}

class TwoSidedCaptureTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        if (HasFailure())
            return;
        const std::filesystem::path folder = program_.Path() / "cards";
        std::filesystem::create_directories(folder);
        int i = 0;
        for (Bgr card : {kFrontCard, kBackCard}) {
            CPicture picture(640, 480, 24);
            for (int y = 0; y < 480; ++y)
                for (int x = 0; x < 640; ++x) {
                    const bool inCard = x >= 160 && x < 480 && y >= 140 && y < 340;
                    picture.SetPixelColor(x, y, inCard ? card : Bgr{50, 45, 40});
                }
            ASSERT_TRUE(picture.Save(folder / ("side" + std::to_string(i++) + ".png"), PictureFormat::Png));
        }
        demoPolicy_.folder = folder.string();
        ctx_->AdjustSkew = 1;
        ctx_->FileType = 3;  // png
    }
    void TearDown() override
    {
        if (window_ && window_->Video())
            window_->Video()->RemovePutImage(&centre_);
        MainWindowFixture::TearDown();
    }
    void StartWatching()
    {
        StartWindow();
        window_->Video()->AddPutImage(&centre_);
    }
    // Presses the two-sided button while the live picture shows the card `shown` asks
    // for and the tracker has seen it lie still (so the automatic crop cuts it out),
    // then waits for the press to be answered (the button comes back).
    bool PressWhile(bool (CentreColour::*shown)() const)
    {
        if (!QTest::qWaitFor(
                [&] {
                    return (centre_.*shown)() && window_->SkewFrameResult().stableCount >= 3 &&
                           Control(ctl::IdDocCapture)->isEnabled();
                },
                300000))
            return false;
        static_cast<QAbstractButton*>(Control(ctl::IdDocCapture))->click();
        return QTest::qWaitFor([&] { return Control(ctl::IdDocCapture)->isEnabled(); }, 60000);
    }
    std::vector<std::filesystem::path> Stored() const
    {
        std::vector<std::filesystem::path> files;
        for (const auto& e : std::filesystem::directory_iterator(ctx_->FilePath))
            files.push_back(e.path());
        return files;
    }

    CentreColour centre_;
};

TEST_F(TwoSidedCaptureTest, FrontAndBackBecomeOnePictureFrontAbove)
{
    StartWatching();
    // The automatic crop needs the tracker to have seen the card lie still.
    ASSERT_TRUE(PressWhile(&CentreColour::ShowsFront));
    EXPECT_TRUE(window_->CardWindow()->isVisible());
    EXPECT_FALSE(Control(ctl::Capture)->isEnabled()) << "other captures wait for the back";
    EXPECT_EQ(window_->TwoSided().SidesTaken(), 1);
    EXPECT_TRUE(Stored().empty()) << "nothing is written for the front alone";

    ASSERT_TRUE(PressWhile(&CentreColour::ShowsBack));
    ASSERT_TRUE(WaitForEntries(1));
    EXPECT_FALSE(window_->CardWindow()->isVisible());
    EXPECT_TRUE(Control(ctl::Capture)->isEnabled());
    const std::vector<std::filesystem::path> files = Stored();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].extension(), ".png");
    CPicture both;
    ASSERT_TRUE(both.Load(files[0]));
    // Two cut-out cards (320 × 200 on the 640 × 480 frame), one above the other,
    // with no desk left around them.
    const int w = both.GetWidth(), h = both.GetHeight();
    EXPECT_NEAR(w, 320, 16);
    EXPECT_NEAR(h, 400, 24);
    const auto at = [&](int x, int y) { return both.GetPixelColor(x, h - 1 - y); };
    for (int x : {4, w / 2, w - 5}) {
        EXPECT_TRUE(Near(at(x, 4), kFrontCard)) << x;
        EXPECT_TRUE(Near(at(x, h / 4), kFrontCard)) << x;
        EXPECT_TRUE(Near(at(x, 3 * h / 4), kBackCard)) << x;
        EXPECT_TRUE(Near(at(x, h - 5), kBackCard)) << x;
    }
}

TEST_F(TwoSidedCaptureTest, CancelAfterTheFrontLeavesNothing)
{
    StartWatching();
    ASSERT_TRUE(PressWhile(&CentreColour::ShowsFront));
    ASSERT_EQ(window_->TwoSided().SidesTaken(), 1);
    window_->CardWindow()->findChild<QAbstractButton*>(QStringLiteral("2"))->click();
    EXPECT_FALSE(window_->TwoSided().Active());
    EXPECT_FALSE(window_->CardWindow()->isVisible());
    EXPECT_TRUE(Control(ctl::Capture)->isEnabled());
    EXPECT_TRUE(Control(ctl::IdDocCapture)->isEnabled());
    EXPECT_TRUE(Stored().empty());
    EXPECT_EQ(window_->FileList()->count(), 0);
    // The next press starts a new pair with the front.
    ASSERT_TRUE(PressWhile(&CentreColour::ShowsBack));
    EXPECT_EQ(window_->TwoSided().SidesTaken(), 1);
    EXPECT_TRUE(Stored().empty());
}

}  // namespace
}  // namespace pell::test
