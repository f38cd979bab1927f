// Pictures that are only the card, as the capture program saves them with automatic
// crop on, must read like photographs of the card on a desk.

#include "bench/cardgen/CardCutOut.h"
#include "bench/cardgen/CardPhotograph.h"
#include "bench/cardgen/CardRenderer.h"
#include "bench/cardgen/HandHeldPhoto.h"
#include "bench/cardgen/RandomCard.h"
#include "bench/cardgen/VariedCard.h"
#include "bench/cardgen/VariedRenderer.h"
#include "outside/cardsdk/CardLocator.h"
#include "outside/cardsdk/CardRecogniser.h"
#include "outside/cardsdk/TextReader.h"
#include "tests/support/SuiteGuiApplication.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace pell::cardsdk {
namespace {

using test::HasChineseOcrData;
using test::SuiteGuiApplication;

const std::filesystem::path kTessdata = "/usr/share/tesseract-ocr/5/tessdata";
const std::filesystem::path kBackgrounds = std::filesystem::path(PELL_INSTALL_DIR) / "Cradix/img";

// Shares one application object and one text reader among the tests of the suite. The reader is
// created after the application starts and released before it stops. Where the Chinese data is
// missing or the reader fails to start, the tests are skipped.
class CutOutCard : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        app_.Start();
        reader_ = std::make_unique<CTextReader>();
        // A failed Init leaves a null pointer, which SetUp turns into a skip.
        if (HasChineseOcrData() && !reader_->Init(kTessdata))
            reader_.reset();
    }
    static void TearDownTestSuite()
    {
        reader_.reset();
        app_.Stop();
    }
    void SetUp() override
    {
        // Skipping here keeps the test bodies from running, so they can dereference reader_
        // without a check of their own.
        if (!HasChineseOcrData() || !reader_)
            GTEST_SKIP() << "Tesseract chi_sim data not installed";
    }

    static SuiteGuiApplication app_;
    static std::unique_ptr<CTextReader> reader_;
};

SuiteGuiApplication CutOutCard::app_;
std::unique_ptr<CTextReader> CutOutCard::reader_;

// Compares two telling fields for each side, not the whole card. The side is checked too, because
// it decides which fields were filled.
void ExpectSameFields(const cardgen::CardIdentity& id, bool front, const CardReading& read)
{
    EXPECT_EQ(read.front, front);
    if (front) {
        EXPECT_EQ(read.idNumber, id.idNumber);
        EXPECT_EQ(read.name, id.name);
    } else {
        EXPECT_EQ(read.authority, id.authority);
        EXPECT_EQ(read.validFrom, id.validFrom);
    }
}

// The first identity drawn from `seed` in `set`, one side of its card photographed by
// hand (the third set in its own faces).
cardgen::HandHeldShot HandHeldShotOf(unsigned seed, cardgen::IdentitySet set, bool front, cardgen::CardIdentity& id)
{
    cardgen::CVariedCard varied(seed, set);
    id = varied.Next();
    const cardgen::CardFaces faces =
        set == cardgen::IdentitySet::Third ? cardgen::CardFaces::Other : cardgen::CardFaces::Second;
    return cardgen::HandHeldPhoto(cardgen::RenderVariedCard(id, front, varied.Rng(), faces), varied.Rng());
}

// Each case renders one card and reads it twice, as a photograph and as a cut-out, and both must
// give the fields the card was made from. The cases vary side, margin, picture width and
// orientation.
TEST_F(CutOutCard, CardAloneReadsLikeItsPhotograph)
{
    struct Case {
        bool front;
        double margin;  // share of the card's width; negative: cut inside the edges
        int width;
        bool upsideDown;
    };
    const Case cases[] = {
        {true, 0.0, 1691, false},  {true, 0.01, 1400, false}, {true, 0.03, 1200, false},
        {true, -0.015, 1800, false}, {true, 0.01, 1500, true}, {false, 0.0, 1691, false},
        {false, 0.01, 1300, false}, {false, 0.03, 1800, false}, {false, 0.0, 1600, true},
    };
    CCardRecogniser recogniser(*reader_);
    const cardgen::CCardRenderer renderer(kBackgrounds);
    // Fixed seeds, 40 to 48 for the nine cases, make a failure repeatable. Inserting a case shifts
    // the seeds, and so the cards, of those after it.
    unsigned seed = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.front ? "front" : "back") << ", margin " << c.margin << ", width "
                                        << c.width << (c.upsideDown ? ", upside down" : ""));
        cardgen::CRandomCard random(seed++);
        const cardgen::CardIdentity id = random.Next();
        const cv::Mat card = renderer.Render(id, c.front, random.Rng());
        ASSERT_FALSE(card.empty());

        // The photograph is the baseline: if it cannot be read, the fault does not lie in the
        // cutting. A failed assertion here ends the whole test, so later cases do not run.
        CardReading photographed;
        ASSERT_TRUE(recogniser.Recognise(cardgen::Photograph(card, random.Rng()), photographed));
        ExpectSameFields(id, c.front, photographed);

        cardgen::CutOutOptions options;
        options.margin = c.margin;
        options.width = c.width;
        options.upsideDown = c.upsideDown;
        CardReading cut;
        ASSERT_TRUE(recogniser.Recognise(cardgen::CutOutWithMargin(card, random.Rng(), options), cut));
        ExpectSameFields(id, c.front, cut);
    }
}

// The photograph as the capture program cuts it: brought to the capture size, the
// document found by the detector and straightened.
TEST_F(CutOutCard, DetectorCutOfAPhotographReads)
{
    CCardRecogniser recogniser(*reader_);
    const cardgen::CCardRenderer renderer(kBackgrounds);
    for (const bool front : {true, false}) {
        // A fixed seed for each side keeps the card and its photograph the same from run to run.
        cardgen::CRandomCard random(front ? 7 : 8);
        const cardgen::CardIdentity id = random.Next();
        const cv::Mat photo = cardgen::Photograph(renderer.Render(id, front, random.Rng()), random.Rng());
        const cv::Mat cut = cardgen::CutOutLikeCapture(photo, cv::Size(2592, 1944));
        // Stops before recognition, so a failure to cut is not reported as a failure to read.
        ASSERT_FALSE(cut.empty());
        CardReading read;
        ASSERT_TRUE(recogniser.Recognise(cut, read)) << (front ? "front" : "back");
        ExpectSameFields(id, front, read);
    }
}

// Fronts of the second and third generated kinds, photographed by hand: a name with the
// middle dot the recogniser cannot produce, names and division names with characters it
// cannot produce (which the glyph matcher must put back), addresses of three lines,
// misread words of streets and house numbers.
TEST_F(CutOutCard, HandHeldFrontsOfTheSecondKindRead)
{
    struct Case {
        unsigned seed;
        cardgen::IdentitySet set;
        const char* hard;
    };
    using enum cardgen::IdentitySet;
    const Case cases[] = {
        {34, Second, "巴特尔·吐尔洪, three address lines"},
        {39, Second, "邕宁区, three address lines"},
        {10, Second, "乌鲁木齐市, three address lines"},
        {135, Second, "甯玥: both characters outside the recogniser's set"},
        {134, Second, "乜博志"},
        {132, Second, "隗远, 谯城区"},
        {132, Third, "禚俊, 郫都区, condensed bold face"},
        {117, Third, "郭玹, 阆中市圳头社区"},
        {206, Second, "胜利西巷, 巷 read as 埠"},
        {246, Second, "13幢3单元950室, 幢 read as 由"},
        {232, Third, "上饶市鄱阳县 read as 上饮市郡阳县: the ID number's county decides"},
        {239, Third, "黟县 read as 网县, as near 歙县"},
        // Common characters the recogniser misreads in these photographs as characters
        // quite unlike them; the glyph matcher puts them back.
        {256, Second, "胜利西巷: 巷 read as 埠"},
        {221, Second, "郜萱: 萱 read as 营"},
        {252, Second, "艾尔肯·卡德尔: 肯 read as 背"},
        {259, Second, "李文明: 李 read as 地"},
        {250, Third, "郭德: 郭 read as 部"},
    };
    CCardRecogniser recogniser(*reader_);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "seed " << c.seed << ": " << c.hard);
        cardgen::CardIdentity id;
        const cardgen::HandHeldShot shot = HandHeldShotOf(c.seed, c.set, true, id);
        CardReading read;
        ASSERT_TRUE(recogniser.Recognise(shot.picture, read));
        EXPECT_TRUE(read.front);
        EXPECT_EQ(read.name, id.name);
        EXPECT_EQ(read.address, id.address);
        EXPECT_EQ(read.idNumber, id.idNumber);
    }
}

// Hand-held photographs where the card is hard to place: a beige desk about as bright
// as the card, checked cloths whose squares join up into an outline around most of the
// picture, and a blurred card lying upside down, whose side one label character read
// by chance must not decide.
TEST_F(CutOutCard, HandHeldCardsHardToPlaceAreFoundAndTurned)
{
    struct Case {
        unsigned seed;
        cardgen::IdentitySet set;
        bool front;
        const char* hard;
    };
    using enum cardgen::IdentitySet;
    const Case cases[] = {
        {14, Second, true, "light desk of the card's brightness"},
        {30, Second, true, "light desk of the card's brightness"},
        {9, Second, false, "checked cloth"},
        {25, Second, false, "checked cloth"},
        {95, Second, true, "blurred, upside down"},
        {95, Third, true, "blurred, upside down, other faces"},
    };
    CCardRecogniser recogniser(*reader_);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "seed " << c.seed << ": " << c.hard);
        cardgen::CardIdentity id;
        const cardgen::HandHeldShot shot = HandHeldShotOf(c.seed, c.set, c.front, id);
        CardReading read;
        EXPECT_TRUE(recogniser.Recognise(shot.picture, read));
        EXPECT_EQ(read.front, c.front);
        if (c.front)
            EXPECT_EQ(read.idNumber, id.idNumber);
        else
            EXPECT_EQ(read.validFrom, id.validFrom);
    }
}

TEST_F(CutOutCard, PictureWithoutACardIsNotRead)
{
    // The first picture is 1691 by 1025, a size that passes the proportion check, so it has to be
    // refused for its content and not for its shape.
    CCardRecogniser recogniser(*reader_);
    CardReading read;
    // A card-shaped picture of plain light paper, and an empty desk at 4 : 3.
    EXPECT_FALSE(recogniser.Recognise(cv::Mat(1025, 1691, CV_8UC3, cv::Scalar(235, 235, 235)), read));
    EXPECT_FALSE(recogniser.Recognise(cv::Mat(1200, 1600, CV_8UC3, cv::Scalar(60, 80, 100)), read));
}

// Needs no text reader, so it stands outside the fixture and runs without the Chinese data.
TEST(CardProportions, CardShapedPicturesEitherWayRound)
{
    // Accepted ratios of long to short side run from 1.49 (1520 × 1020) to 1.67 (1800 × 1080),
    // around the card's own 856 / 540 = 1.59. The nearest refused ones are 1.33 and 2.0, and a
    // zero side must be refused as well.
    const struct {
        int width, height;
        bool card;
    } cases[] = {
        {856, 540, true},   {1691, 1025, true}, {1025, 1691, true}, {1800, 1080, true}, {1520, 1020, true},
        {1600, 1200, false}, {1200, 1600, false}, {1000, 1000, false}, {2000, 1000, false}, {0, 540, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HasCardProportions(c.width, c.height), c.card) << c.width << " × " << c.height;
}

}  // namespace
}  // namespace pell::cardsdk
