// The capture chain with the real analysis library: a page laid sideways or upside
// down under the camera is written upright when TextRotate is on.

#include "bench/pages/PageGenerator.h"
#include "capture/image/orientation/pellocr/PellOcrOrientation.h"
#include "tests/capture/image/control/ControlFixture.h"
#include "tests/support/SuiteGuiApplication.h"

#include <opencv2/imgproc.hpp>


namespace pell::test {
namespace {

// A bottom-up 24-bit picture of a top-down BGR matrix, as the camera hands it over.
CPicture PictureOf(const cv::Mat& topDownBgr)
{
    CPicture picture(topDownBgr.cols, topDownBgr.rows, 24);
    cv::flip(topDownBgr, picture.AsMat(), 0);
    return picture;
}

// Coarse grey thumbnail: text lines become stripes, so a turn shows clearly.
cv::Mat Thumbnail(const cv::Mat& bgr)
{
    cv::Mat grey, small;
    cv::cvtColor(bgr, grey, cv::COLOR_BGR2GRAY);
    cv::resize(grey, small, cv::Size(48, 64), 0, 0, cv::INTER_AREA);
    small.convertTo(small, CV_32F);
    return small;
}

double Correlation(const cv::Mat& a, const cv::Mat& b)
{
    cv::Mat r;
    cv::matchTemplate(a, b, r, cv::TM_CCOEFF_NORMED);
    return r.at<float>(0, 0);
}

// The real analysis, remembering the last code it gave for failure messages.
class RecordingOrientation : public ITextOrientation {
public:
    int FindOrientation(const uint8_t* topDownRows, int width, int height, int bytesPerPixel) override
    {
        last = analysis_.FindOrientation(topDownRows, width, height, bytesPerPixel);
        return last;
    }
    int last = -2;

private:
    CPellOcrOrientation analysis_;
};

class UprightCapture : public ControlFixture {
protected:
    static void SetUpTestSuite() { app_.Start(); }
    static void TearDownTestSuite() { app_.Stop(); }
    void SetUp() override
    {
        if (!HasChineseOcrData())
            GTEST_SKIP() << "Tesseract chi_sim data not installed";
        ControlFixture::SetUp();
        context->FileType = FileIndex("png");
        context->ColorType = ColourIndex("colorString");
        context->TextRotate = 1;
        control->SetTextOrientation(&analysis_);
    }

    RecordingOrientation analysis_;
    static SuiteGuiApplication app_;
};

SuiteGuiApplication UprightCapture::app_;

// Chinese print gives the analysis a confident answer at its first components, which
// keeps this run short; the accuracy over fonts and sizes is measured by the
// orientation benchmark.
TEST_F(UprightCapture, TurnedPagesAreWrittenUpright)
{
    PageRequest request;
    request.seed = 41;
    request.script = PageScript::Chinese;
    request.fontFamily = "WenQuanYi Micro Hei";
    request.pixelSize = 40;
    request.width = 1000;  // portrait, so a wrong quarter turn also shows in the size
    request.height = 1400;
    const cv::Mat upright = Thumbnail(GeneratePage(request).bgr);

    for (int turnsCcw = 0; turnsCcw < 4; ++turnsCcw) {
        SCOPED_TRACE("page turned counter-clockwise " + std::to_string(turnsCcw) + " times");
        request.quarterTurnsCcw = turnsCcw;
        SetFrame(PictureOf(GeneratePage(request).bgr));
        const std::string path = control->Capture("");
        ASSERT_FALSE(path.empty());
        SCOPED_TRACE("orientation code " + std::to_string(analysis_.last));

        CPicture written;
        ASSERT_TRUE(written.Load(path));
        ASSERT_EQ(written.GetWidth(), 1000);
        ASSERT_EQ(written.GetHeight(), 1400);
        cv::Mat topDown, halfTurned;
        cv::flip(written.AsMat(), topDown, 0);
        cv::rotate(topDown, halfTurned, cv::ROTATE_180);
        // Upright, the page matches its upright rendering far better than half turned.
        const double asWritten = Correlation(Thumbnail(topDown), upright);
        EXPECT_GT(asWritten, 0.8);
        EXPECT_GT(asWritten, Correlation(Thumbnail(halfTurned), upright) + 0.2);
    }
}

}  // namespace
}  // namespace pell::test
