// Multi-region capture through the image control with the real detector library:
// every receipt on the desk becomes a file of its own.

#include "bench/scenes/DeskScene.h"
#include "capture/image/naming/FileNaming.h"
#include "outside/detector/BottomUpFrame.h"
#include "tests/capture/image/control/ControlFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace pell {
namespace {

// Multi-region capture on, PNG files named `prefix` + counter.
void CaptureRegionsAs(CAppContext& context, int pngIndex, const std::string& prefix)
{
    context.MultiCrop = 1;
    context.AdjustSkew = 1;
    context.NameType = kNameRuleCustom;
    context.CusName = prefix;
    context.FileType = pngIndex;
}

class CaptureRegions : public test::ControlFixture {
protected:
    void SetUp() override
    {
        // The control binds the detector from its program folder.
        std::filesystem::create_symlink(std::filesystem::path(PELL_INSTALL_DIR) / "libCropMutiRect.so",
                                        program.Path() / "libCropMutiRect.so");
        ControlFixture::SetUp();
        ASSERT_TRUE(control->IsDetectorBound());
        CaptureRegionsAs(*context, FileIndex("png"), "Receipt");
    }

    std::vector<std::filesystem::path> StoredFiles() const
    {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(storage.Path()))
            files.push_back(entry.path().filename());
        std::sort(files.begin(), files.end());
        return files;
    }
};

// Mean of the lowest channel over a small square: high only on white paper.
double PaperLevel(const CPicture& picture, int x, int y)
{
    const cv::Mat rows(picture.GetHeight(), picture.GetWidth(), CV_8UC3, const_cast<uint8_t*>(picture.GetBits()),
                       size_t(picture.GetRowBytes()));
    const cv::Rect square(std::clamp(x - 3, 0, picture.GetWidth() - 6), std::clamp(y - 3, 0, picture.GetHeight() - 6), 6, 6);
    const cv::Scalar mean = cv::mean(rows(square));
    return std::min({mean[0], mean[1], mean[2]});
}

TEST_F(CaptureRegions, ThreeReceiptsGiveThreeUprightFiles)
{
    scenes::SceneOptions options;
    options.size = {1296, 972};
    options.kinds = {scenes::DocumentKind::Receipt};
    options.minDocuments = options.maxDocuments = 3;
    const scenes::DeskScene scene = scenes::GenerateDeskScene(31, options);
    ASSERT_EQ(scene.documents.size(), 3u);
    const std::vector<uint8_t> stored = ToBottomUp24(scene.image);
    CPicture frame;
    ASSERT_TRUE(frame.CreateFromArray(stored.data(), scene.image.cols, scene.image.rows, 24));

    // The tracker's last detection on the live picture leaves the boxes in the library.
    ImagePoint points[4 * kMaxDocumentBoxes];
    float angles[kMaxDocumentBoxes];
    int count = 0;
    ASSERT_EQ(control->DetectDocuments(frame.GetBits(), frame.GetWidth(), frame.GetHeight(), IntRect{}, points, angles, &count), 1);
    ASSERT_EQ(count, 3);

    SetFrame(frame);
    control->Capture("");
    const std::vector<std::filesystem::path> files = StoredFiles();
    ASSERT_EQ(files, (std::vector<std::filesystem::path>{"Receipt_0001.png", "Receipt_0002.png", "Receipt_0003.png"}));

    // Each file is one receipt, straightened: its long and short sides match one of
    // the receipts and paper reaches into all four corners.
    std::vector<double> aspects;
    for (const scenes::SceneDocument& doc : scene.documents) {
        const double w = std::hypot(doc.corners[1].x - doc.corners[0].x, doc.corners[1].y - doc.corners[0].y);
        const double h = std::hypot(doc.corners[3].x - doc.corners[0].x, doc.corners[3].y - doc.corners[0].y);
        aspects.push_back(std::max(w, h) / std::min(w, h));
    }
    for (const auto& name : files) {
        CPicture page;
        ASSERT_TRUE(page.Load(storage.Path() / name)) << name;
        ASSERT_EQ(page.GetBpp(), 24) << name;
        const double aspect = double(std::max(page.GetWidth(), page.GetHeight())) / std::min(page.GetWidth(), page.GetHeight());
        EXPECT_TRUE(std::any_of(aspects.begin(), aspects.end(), [&](double a) { return std::abs(a - aspect) < 0.05 * a; }))
            << name << " aspect " << aspect;
        const int w = page.GetWidth(), h = page.GetHeight();
        for (const auto& [x, y] : {std::pair{4, 4}, {w - 5, 4}, {4, h - 5}, {w - 5, h - 5}})
            EXPECT_GT(PaperLevel(page, x, y), 170) << name << " corner " << x << "," << y;
    }
}

// Without the detector library the whole picture is written once, as it is.
class CaptureRegionsWithoutDetector : public test::ControlFixture {};

TEST_F(CaptureRegionsWithoutDetector, WholePictureIsWrittenOnce)
{
    ASSERT_FALSE(control->IsDetectorBound());
    CaptureRegionsAs(*context, FileIndex("png"), "Desk");
    scenes::SceneOptions options;
    options.size = {641, 481};
    options.kinds = {scenes::DocumentKind::Receipt};
    const scenes::DeskScene scene = scenes::GenerateDeskScene(32, options);
    const std::vector<uint8_t> stored = ToBottomUp24(scene.image);
    CPicture frame;
    ASSERT_TRUE(frame.CreateFromArray(stored.data(), scene.image.cols, scene.image.rows, 24));
    SetFrame(frame);
    control->Capture("");
    CPicture page;
    ASSERT_TRUE(page.Load(storage.Path() / "Desk_0001.png"));
    EXPECT_EQ(page.GetWidth(), 641);
    EXPECT_EQ(page.GetHeight(), 481);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(storage.Path()), std::filesystem::directory_iterator()), 1);
}

}  // namespace
}  // namespace pell
