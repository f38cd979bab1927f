#include "outside/ocr/RecogEngine.h"
#include "tests/outside/ocr/SmallPrintFixture.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

namespace pell {
namespace {

// An F-like glyph (no turn of it looks like another) drawn on paper with a margin.
cv::Mat CropOfF()
{
    cv::Mat crop(42, 34, CV_8UC1, cv::Scalar(235));
    crop(cv::Rect(6, 5, 5, 32)).setTo(20);
    crop(cv::Rect(6, 5, 20, 5)).setTo(20);
    crop(cv::Rect(6, 18, 14, 4)).setTo(20);
    return crop;
}

cv::Mat Turned(const cv::Mat& crop, int quarterTurns)
{
    return TurnGlyph(crop, quarterTurns);
}

// Reads "F" with `upright` confidence when the ink matches the F as given, else `text`
// with `turned` confidence; the reference shape of 'F' is the glyph itself.
struct ScriptedOcr {
    std::string text = "x";
    float upright = 0.95f, turned = 0.9f;
    int reads = 0;
    cv::Mat reference = ExtractGlyph(CropOfF()).ink;
    std::vector<cv::Mat> shapes{reference};
    std::vector<cv::Mat> halfTurned{TurnGlyph(reference, 2)};
    std::vector<cv::Mat> none;

    CRecogEngine Engine()
    {
        return CRecogEngine(
            [this](const cv::Mat& ink) {
                ++reads;
                const bool isF = ink.size() == reference.size() && cv::countNonZero(ink != reference) == 0;
                return isF ? SymbolReading{"F", upright} : SymbolReading{text, turned};
            },
            [this](const std::string& t) -> const std::vector<cv::Mat>& {
                if (t == "F")
                    return shapes;
                // The half-turned glyph looks exactly like the other symbol.
                return t == text && text != "x" ? halfTurned : none;
            });
    }
};

TEST(RecogEngine, UprightReadingIsConfidentAndItsTurnsAreNot)
{
    ScriptedOcr ocr;
    CRecogEngine engine = ocr.Engine();
    float confidence[4];
    for (int k = 0; k < 4; ++k) {
        RecogResult r;
        engine.Recognise(Turned(CropOfF(), k), r);
        confidence[k] = r.confidence;
        if (k == 0) {
            EXPECT_EQ(r.code, 'F');
            EXPECT_STREQ(r.utf8, "F");
            EXPECT_FLOAT_EQ(r.readConfidence, 0.95f);
        }
    }
    EXPECT_GT(confidence[0], 0.3f);
    for (int k = 1; k < 4; ++k)
        EXPECT_LE(confidence[k], 0.3f) << k;
    // The four calls share the readings of one glyph: four readings in all.
    EXPECT_EQ(ocr.reads, 4);
}

TEST(RecogEngine, ReadingsThatSurviveATurnAreNeverConfident)
{
    struct Case {
        const char* name;
        std::string turnedText;
        float turnedConfidence;
    };
    const Case cases[] = {
        // Turned readings verified as well as the upright one: no lead.
        {"half-turned glyph reads as a verified symbol", "K", 0.95f},
        {"half-turned glyph reads as a verified but less sure symbol", "K", 0.75f},
    };
    for (const Case& c : cases) {
        ScriptedOcr ocr;
        ocr.text = c.turnedText;
        ocr.turned = c.turnedConfidence;
        CRecogEngine engine = ocr.Engine();
        RecogResult r;
        engine.Recognise(CropOfF(), r);
        EXPECT_LE(r.confidence, 0.3f) << c.name;
    }

    // A confusable reading ('o') of a ring, and a symmetric glyph read as 'F'.
    cv::Mat ring(40, 40, CV_8UC1, cv::Scalar(235));
    cv::circle(ring, {20, 20}, 13, cv::Scalar(20), 5);
    ScriptedOcr ocr;
    CRecogEngine engine(
        [](const cv::Mat&) { return SymbolReading{"o", 0.99f}; },
        [&](const std::string&) -> const std::vector<cv::Mat>& { return ocr.shapes; });
    RecogResult r;
    engine.Recognise(ring, r);
    EXPECT_EQ(r.code, 'o');
    EXPECT_LE(r.confidence, CRecogEngine::kSymmetricCeiling);

    std::vector<cv::Mat> ringShape{ExtractGlyph(ring).ink};
    CRecogEngine symmetric([](const cv::Mat&) { return SymbolReading{"K", 0.99f}; },
                           [&](const std::string&) -> const std::vector<cv::Mat>& { return ringShape; });
    symmetric.Recognise(ring, r);
    EXPECT_EQ(r.turnSymmetric, 1);
    EXPECT_LE(r.confidence, CRecogEngine::kSymmetricCeiling);

    // A ring open on the right is no symmetric glyph and its turns read as nothing
    // verified, but the symbol it reads as has a round reference shape, which fits the
    // glyph as well when turned.
    cv::Mat open = ring.clone();
    open(cv::Rect(28, 15, 12, 10)).setTo(235);
    const cv::Mat openInk = ExtractGlyph(open).ink;
    CRecogEngine roundReference(
        [&](const cv::Mat& ink) {
            const bool upright = ink.size() == openInk.size() && cv::countNonZero(ink != openInk) == 0;
            return upright ? SymbolReading{"K", 0.99f} : SymbolReading{"x", 0.9f};
        },
        [&](const std::string& t) -> const std::vector<cv::Mat>& { return t == "K" ? ringShape : ocr.none; });
    roundReference.Recognise(open, r);
    EXPECT_EQ(r.code, 'K');
    EXPECT_LE(r.confidence, CRecogEngine::kSymmetricCeiling);
}

TEST(RecogEngine, UnverifiedWideAndEmptyReadings)
{
    ScriptedOcr ocr;
    // No reference shape for the symbol read: the reading is not verified.
    CRecogEngine unverified([](const cv::Mat&) { return SymbolReading{"Q", 0.99f}; },
                            [&](const std::string&) -> const std::vector<cv::Mat>& { return ocr.none; });
    RecogResult r;
    EXPECT_TRUE(unverified.Recognise(CropOfF(), r));
    EXPECT_EQ(r.code, 'Q');
    EXPECT_LE(r.confidence, 0.3f);

    // Touching letters: a blob three times wider than high.
    cv::Mat wide(30, 80, CV_8UC1, cv::Scalar(235));
    wide(cv::Rect(5, 5, 70, 20)).setTo(20);
    std::vector<cv::Mat> wideShape{ExtractGlyph(wide).ink};
    CRecogEngine blob([](const cv::Mat&) { return SymbolReading{"m", 0.99f}; },
                      [&](const std::string&) -> const std::vector<cv::Mat>& { return wideShape; });
    blob.Recognise(wide, r);
    EXPECT_LE(r.confidence, 0.3f);

    // Nothing read, or nothing to read: code 0 and confidence 0.
    CRecogEngine silent([](const cv::Mat&) { return SymbolReading{}; },
                        [&](const std::string&) -> const std::vector<cv::Mat>& { return ocr.none; });
    EXPECT_FALSE(silent.Recognise(CropOfF(), r));
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.confidence, 0.0f);
    EXPECT_FALSE(silent.Recognise(cv::Mat(30, 30, CV_8UC1, cv::Scalar(235)), r));
    EXPECT_EQ(r.code, 0);
}

// Two touching letters: an r-like hook joined to a t-like cross, wider than high.
cv::Mat CropOfTouchingLetters()
{
    cv::Mat crop(30, 40, CV_8UC1, cv::Scalar(235));
    crop(cv::Rect(4, 10, 4, 16)).setTo(20);   // r stem
    crop(cv::Rect(4, 10, 12, 3)).setTo(20);   // r arm, running into the t
    crop(cv::Rect(20, 4, 4, 22)).setTo(20);   // t stem
    crop(cv::Rect(14, 10, 16, 3)).setTo(20);  // t bar
    crop(cv::Rect(20, 23, 12, 3)).setTo(20);  // t foot
    return crop;
}

TEST(RecogEngine, TouchingLettersAreReadAsAWord)
{
    const cv::Mat ink = ExtractGlyph(CropOfTouchingLetters()).ink;
    const std::vector<cv::Mat> wordShape{ink};
    const std::vector<cv::Mat> barShape{TurnGlyph(ink, 1)};     // the word stood on end
    const std::vector<cv::Mat> upsideDown{TurnGlyph(ink, 2)};
    const std::vector<cv::Mat> none;
    struct Case {
        const char* name;
        std::string word;
        bool wordReaderGiven;
        std::string onEnd, halfTurned;  // what the glyph reads as (verified) turned
        bool confident;
    };
    const Case cases[] = {
        {"the word verifies where the single symbol did not", "rt", true, "", "", true},
        {"no word reader: the glyph stays unverified", "rt", false, "", "", false},
        {"a word of letters that read as letters turned", "ox", true, "", "", false},
        {"a letter alike another only a quarter turned keeps a word's turn", "dr", true, "", "", true},
        {"a one-symbol word adds nothing", "r", true, "", "", false},
        {"the word on end reads as a bar: no rival", "rt", true, "l", "", true},
        {"the word on end reads as a letter with a turn of its own", "rt", true, "f", "", false},
        {"upside down it reads as a bar as well", "rt", true, "", "l", false},
    };
    for (const Case& c : cases) {
        std::vector<int> wordReadAspects;  // width × 10 / height of each glyph read as a word
        CRecogEngine::Reader wordReader;
        if (c.wordReaderGiven) {
            wordReader = [&](const cv::Mat& turned) {
                wordReadAspects.push_back(turned.cols * 10 / turned.rows);
                const bool upright = turned.size() == ink.size() && cv::countNonZero(turned != ink) == 0;
                return upright ? SymbolReading{c.word, 0.95f} : SymbolReading{"zz", 0.9f};
            };
        }
        const auto same = [](const cv::Mat& a, const cv::Mat& b) {
            return a.size() == b.size() && cv::countNonZero(a != b) == 0;
        };
        CRecogEngine engine(
            [&](const cv::Mat& turned) {
                if (!c.onEnd.empty() && (same(turned, barShape[0]) || same(turned, TurnGlyph(ink, 3))))
                    return SymbolReading{c.onEnd, 0.97f};
                if (!c.halfTurned.empty() && same(turned, upsideDown[0]))
                    return SymbolReading{c.halfTurned, 0.97f};
                return SymbolReading{"n", 0.97f};
            },
            [&](const std::string& text) -> const std::vector<cv::Mat>& {
                if (text == c.word)
                    return wordShape;
                if (text == c.onEnd)
                    return barShape;
                return text == c.halfTurned ? upsideDown : none;
            },
            wordReader);
        float confidence[4];
        for (int k = 0; k < 4; ++k) {
            RecogResult r;
            engine.Recognise(TurnGlyph(CropOfTouchingLetters(), k), r);
            confidence[k] = r.confidence;
            if (k == 0 && c.confident) {
                EXPECT_STREQ(r.utf8, c.word.c_str()) << c.name;
                EXPECT_EQ(r.code, uint16_t(c.word[0])) << c.name;
            }
        }
        EXPECT_EQ(confidence[0] > 0.3f, c.confident) << c.name << ": " << confidence[0];
        for (int k = 1; k < 4; ++k)
            EXPECT_LE(confidence[k], 0.3f) << c.name << " turned " << k;
        // Glyphs turned on their side are taller than wide: never read as a word.
        for (int aspect : wordReadAspects)
            EXPECT_GE(aspect, 10) << c.name;
    }
}

TEST(RecogEngine, AGlyphAsWideAsHighIsLookedAtQuicklyBeforeItIsReadAsAWord)
{
    // Touching letters about as wide as high ("rt" with a short foot), and wider ones
    // (a third stem joined by the foot).
    cv::Mat square(30, 40, CV_8UC1, cv::Scalar(235));
    square(cv::Rect(4, 10, 4, 16)).setTo(20);
    square(cv::Rect(4, 10, 12, 3)).setTo(20);
    square(cv::Rect(20, 4, 4, 22)).setTo(20);
    square(cv::Rect(14, 10, 12, 3)).setTo(20);
    square(cv::Rect(20, 23, 6, 3)).setTo(20);
    cv::Mat wide(30, 50, CV_8UC1, cv::Scalar(235));
    square(cv::Rect(0, 0, 30, 30)).copyTo(wide(cv::Rect(0, 0, 30, 30)));
    wide(cv::Rect(20, 23, 20, 3)).setTo(20);
    wide(cv::Rect(36, 10, 4, 16)).setTo(20);
    struct Case {
        const char* name;
        cv::Mat crop;
        bool quickGiven;
        std::string quickWord;  // "rt" fits the glyph, "zz" has no shape
        bool quickRead, fullRead;
    };
    const Case cases[] = {
        {"as wide as high, no word in it", square, true, "zz", true, false},
        {"as wide as high, a word that fits", square, true, "rt", true, true},
        {"wider: read as a word at once", wide, true, "rt", false, true},
        {"no quick reader", square, false, "rt", false, true},
    };
    for (const Case& c : cases) {
        const cv::Mat ink = ExtractGlyph(c.crop).ink;
        ASSERT_EQ(ink.cols < CRecogEngine::kQuickWordAspect * ink.rows, c.crop.cols == square.cols) << c.name;
        const std::vector<cv::Mat> wordShape{ink};
        const std::vector<cv::Mat> none;
        const auto upright = [&](const cv::Mat& turned) {
            return turned.size() == ink.size() && cv::countNonZero(turned != ink) == 0;
        };
        int quickReads = 0, fullReads = 0;
        CRecogEngine::Reader quick;
        if (c.quickGiven)
            quick = [&](const cv::Mat& turned) {
                quickReads += upright(turned);
                return SymbolReading{upright(turned) ? c.quickWord : "zz", 0.9f};
            };
        CRecogEngine engine([](const cv::Mat&) { return SymbolReading{"n", 0.97f}; },
                            [&](const std::string& text) -> const std::vector<cv::Mat>& {
                                return text == "rt" ? wordShape : none;
                            },
                            [&](const cv::Mat& turned) {
                                fullReads += upright(turned);
                                return SymbolReading{upright(turned) ? "rt" : "zz", 0.95f};
                            },
                            quick);
        RecogResult r;
        engine.Recognise(c.crop, r);
        EXPECT_EQ(quickReads > 0, c.quickRead) << c.name;
        EXPECT_EQ(fullReads > 0, c.fullRead) << c.name;
        // The word that the word reader reads verifies; a glyph with no word in it is
        // read as its symbol.
        EXPECT_EQ(std::string(r.utf8), c.fullRead ? "rt" : "n") << c.name;
    }
}

// `crop` turned `k` quarter turns clockwise and grown by `k` rows and columns of
// paper, as the orientation vote hands in its turns.
cv::Mat VoteTurn(const cv::Mat& crop, int k)
{
    cv::Mat turned = TurnGlyph(crop, k), grown;
    cv::copyMakeBorder(turned, grown, 0, k, 0, k, cv::BORDER_CONSTANT, cv::Scalar(235));
    return grown;
}

TEST(RecogEngine, FragmentsAreAnsweredWithoutAReading)
{
    cv::Mat rule(10, 200, CV_8UC1, cv::Scalar(235));
    rule(cv::Rect(2, 4, 196, 3)).setTo(20);
    cv::Mat dash(10, 40, CV_8UC1, cv::Scalar(235));
    dash(cv::Rect(2, 4, 36, 3)).setTo(20);
    // A frame around three lines of small print.
    cv::Mat frame(60, 130, CV_8UC1, cv::Scalar(235));
    cv::rectangle(frame, cv::Rect(1, 1, 128, 58), cv::Scalar(20), 1);
    for (int line = 0; line < 3; ++line)
        for (int i = 0; i < 12; ++i)
            frame(cv::Rect(8 + i * 10, 10 + line * 15, 5, 7)).setTo(20);
    struct Case {
        const char* name;
        cv::Mat crop;
        bool read;
    };
    const Case cases[] = {
        {"a rule", rule, false},
        {"small print in a frame", frame, false},
        {"a dash is short enough to be a symbol", dash, true},
        {"a letter", CropOfF(), true},
    };
    for (const Case& c : cases) {
        int reads = 0;
        std::vector<cv::Mat> none;
        CRecogEngine engine([&](const cv::Mat&) { ++reads; return SymbolReading{"-", 0.9f}; },
                            [&](const std::string&) -> const std::vector<cv::Mat>& { return none; });
        RecogResult r;
        EXPECT_EQ(engine.Recognise(c.crop, r), c.read) << c.name;
        EXPECT_EQ(reads > 0, c.read) << c.name;
        if (!c.read) {
            EXPECT_EQ(r.code, 0) << c.name;
            EXPECT_EQ(r.confidence, 0.0f) << c.name;
        }
    }
}

TEST(RecogEngine, ALooserFitVerifiesAChineseCharacterOrAWord)
{
    // The glyph fits the reference of what it reads as exactly, but the reading is
    // only 0.75 sure; its turns read as nothing verified.
    struct Case {
        const char* utf8;
        bool confident;
    };
    const Case cases[] = {{"国", true}, {"Fr", true}, {"F", false}};
    const cv::Mat ink = ExtractGlyph(CropOfF()).ink;
    const std::vector<cv::Mat> shape{ink};
    const std::vector<cv::Mat> none;
    for (const Case& c : cases) {
        CRecogEngine engine(
            [&](const cv::Mat& turned) {
                const bool upright = turned.size() == ink.size() && cv::countNonZero(turned != ink) == 0;
                return upright ? SymbolReading{c.utf8, 0.75f} : SymbolReading{"x", 0.9f};
            },
            [&](const std::string& text) -> const std::vector<cv::Mat>& { return text == c.utf8 ? shape : none; });
        RecogResult r;
        engine.Recognise(CropOfF(), r);
        EXPECT_EQ(r.confidence > 0.3f, c.confident) << c.utf8 << ": " << r.confidence;
    }
}

TEST(RecogEngine, GlyphsOfOneShapeShareTheirReadings)
{
    // After an F and its turns, a second glyph: the same F again, or an F with a
    // mark in a detail (alike, not the same: read itself, but its turns, which the
    // check of an upright F needs, are not read again).
    cv::Mat marked = CropOfF();
    marked(cv::Rect(11, 28, 5, 7)).setTo(20);
    struct Case {
        const char* name;
        cv::Mat second;
        int reads;  // readings the second glyph costs
        bool confident;
    };
    const Case cases[] = {
        {"the same F: its readings are the first one's", CropOfF(), 0, true},
        {"an F alike: read as it stands, its turns from the first", marked, 1, true},
    };
    const cv::Mat f = ExtractGlyph(CropOfF()).ink;
    const std::vector<cv::Mat> shapes{f};
    const std::vector<cv::Mat> none;
    for (const Case& c : cases) {
        int reads = 0;
        CRecogEngine engine(
            [&](const cv::Mat& ink) {
                ++reads;
                const bool upright = ink.size() == f.size() && GlyphSimilarity(ink, f) > 0.8;
                return upright ? SymbolReading{"F", 0.95f} : SymbolReading{"x", 0.9f};
            },
            [&](const std::string& text) -> const std::vector<cv::Mat>& { return text == "F" ? shapes : none; });
        RecogResult r;
        for (int k = 0; k < 4; ++k)
            engine.Recognise(VoteTurn(CropOfF(), k), r);
        const int first = reads;
        engine.Recognise(c.second, r);
        EXPECT_EQ(reads - first, c.reads) << c.name;
        EXPECT_EQ(r.confidence > 0.3f, c.confident) << c.name << ": " << r.confidence;
    }
}

TEST(RecogEngine, APieceOfALargerShapeCarriesNoTurn)
{
    // A short stroke beside the strokes of a larger character that run out of the
    // crop: read as a symbol (for recognition) but never for the vote's turns.
    cv::Mat piece(40, 40, CV_8UC1, cv::Scalar(235));
    piece(cv::Rect(0, 0, 40, 6)).setTo(20);
    piece(cv::Rect(0, 0, 6, 40)).setTo(20);
    piece(cv::Rect(18, 16, 10, 3)).setTo(20);
    struct Case {
        const char* name;
        bool asTheVoteTurns;
        int reads;
    };
    // Outside the vote the stroke is read lying and standing (turned half, it is
    // the same shape again).
    const Case cases[] = {{"the vote's turns", true, 1}, {"crops of other sizes", false, 2}};
    for (const Case& c : cases) {
        int reads = 0;
        const std::vector<cv::Mat> shape{ExtractGlyph(piece).ink};
        CRecogEngine engine([&](const cv::Mat&) { ++reads; return SymbolReading{"-", 0.99f}; },
                            [&](const std::string&) -> const std::vector<cv::Mat>& { return shape; });
        for (int k = 0; k < 4; ++k) {
            RecogResult r;
            const bool read = engine.Recognise(c.asTheVoteTurns ? VoteTurn(piece, k) : Turned(piece, k), r);
            EXPECT_EQ(r.confidence, 0.0f) << c.name << " turned " << k;
            if (k == 0) {
                EXPECT_TRUE(read) << c.name;
                EXPECT_EQ(r.code, '-') << c.name;
            }
        }
        EXPECT_EQ(reads, c.reads) << c.name;
    }
}

TEST(RecogEngine, BelowTheConfidentLevelAVerifiedLeadOutranksAnUnverifiedReading)
{
    // The F leads its verified half turn (K at 0.75) by too little to be sure; the
    // same glyph read as F with little confidence is not verified.
    ScriptedOcr contested;
    contested.text = "K";
    contested.turned = 0.75f;
    CRecogEngine lead = contested.Engine();
    RecogResult leading;
    lead.Recognise(CropOfF(), leading);

    ScriptedOcr unsure;
    unsure.upright = 0.5f;
    CRecogEngine unverified = unsure.Engine();
    RecogResult plain;
    unverified.Recognise(CropOfF(), plain);

    EXPECT_LE(leading.confidence, 0.3f);
    EXPECT_GT(leading.confidence, plain.confidence);
    EXPECT_GT(plain.confidence, 0.0f);
}

// An e-like glyph: a ring with a bar across its middle, open at the lower right.
// Turned by half it is much like itself, but fits its upright shape turned back better.
cv::Mat CropOfE()
{
    cv::Mat crop(40, 36, CV_8UC1, cv::Scalar(235));
    cv::ellipse(crop, {18, 20}, {12, 14}, 0, 0, 360, cv::Scalar(20), 4);
    crop(cv::Rect(6, 18, 24, 4)).setTo(20);
    crop(cv::Rect(20, 24, 14, 8)).setTo(235);
    return crop;
}

TEST(RecogEngine, TurnedReadingsThatNameNoTurnOfTheirOwnDoNotCompete)
{
    const cv::Mat e = ExtractGlyph(CropOfE()).ink;
    const std::vector<cv::Mat> eShapes{e};
    // The F on its side drawn as two pieces: what "=" looks like.
    cv::Mat cutF = TurnGlyph(ExtractGlyph(CropOfF()).ink, 1);
    cutF(cv::Rect(8, 0, 4, cutF.rows)).setTo(255);
    const std::vector<cv::Mat> fShapes{ExtractGlyph(CropOfF()).ink}, barShapes{cutF};
    const std::vector<cv::Mat> none;
    struct Case {
        const char* name;
        cv::Mat crop;
        std::function<SymbolReading(const cv::Mat&)> reader;
        std::function<const std::vector<cv::Mat>&(const std::string&)> shapes;
    };
    const Case cases[] = {
        {"an e whose half turn also reads as e", CropOfE(),
         [](const cv::Mat& ink) { return ink.cols > ink.rows ? SymbolReading{"x", 0.9f} : SymbolReading{"e", 0.95f}; },
         [&](const std::string& t) -> const std::vector<cv::Mat>& { return t == "e" ? eShapes : none; }},
        {"an F whose quarter turn reads as a symbol of two pieces", CropOfF(),
         [&](const cv::Mat& ink) {
             if (ink.size() == fShapes[0].size() && GlyphSimilarity(ink, fShapes[0]) > 0.9)
                 return SymbolReading{"F", 0.95f};
             return ink.size() == cutF.size() ? SymbolReading{"=", 0.95f} : SymbolReading{"x", 0.9f};
         },
         [&](const std::string& t) -> const std::vector<cv::Mat>& {
             return t == "F" ? fShapes : t == "=" ? barShapes : none;
         }},
    };
    for (const Case& c : cases) {
        CRecogEngine engine(c.reader, c.shapes);
        RecogResult r;
        engine.Recognise(c.crop, r);
        EXPECT_GT(r.confidence, 0.3f) << c.name;
        EXPECT_EQ(r.turnSymmetric, 0) << c.name;
        // Turned, the glyph is not confident.
        for (int k = 1; k < 4; ++k) {
            engine.Recognise(VoteTurn(c.crop, k), r);
            EXPECT_LE(r.confidence, 0.3f) << c.name << " turned " << k;
        }
    }
}

TEST(RecogEngine, ARivalThatLacksOnlyTheMarksOfItsSymbolCountsInFull)
{
    // A T standing on its head reads as "J"; upright it reads as "i", whose dot the
    // crop of one component never holds. The "i" names the T's turn as well as a whole
    // "i" would, so the "J" is not sure. A symbol whose second piece stands beside its
    // body is another shape: that rival counts for less, and the "J" is sure.
    cv::Mat crop(42, 34, CV_8UC1, cv::Scalar(235));
    crop(cv::Rect(5, 5, 24, 5)).setTo(20);
    crop(cv::Rect(14, 5, 6, 32)).setTo(20);
    const cv::Mat upright = ExtractGlyph(crop).ink;
    const cv::Mat onItsHead = TurnGlyph(upright, 2);
    cv::Mat withDot(upright.rows + 10, upright.cols, CV_8UC1, cv::Scalar(255));
    upright.copyTo(withDot(cv::Rect(0, 10, upright.cols, upright.rows)));
    withDot(cv::Rect(upright.cols / 2 - 3, 0, 6, 6)).setTo(0);
    cv::Mat withPieceBeside(upright.rows, upright.cols + 10, CV_8UC1, cv::Scalar(255));
    upright.copyTo(withPieceBeside(cv::Rect(0, 0, upright.cols, upright.rows)));
    withPieceBeside(cv::Rect(upright.cols + 4, upright.rows / 2, 6, 6)).setTo(0);
    struct Case {
        const char* name;
        cv::Mat iShape;
        bool headConfident;
    };
    const Case cases[] = {{"the rival lacks a dot above its body", withDot, false},
                          {"the rival lacks a piece beside its body", withPieceBeside, true}};
    const auto same = [](const cv::Mat& a, const cv::Mat& b) {
        return a.size() == b.size() && cv::countNonZero(a != b) == 0;
    };
    for (const Case& c : cases) {
        const std::vector<cv::Mat> jShapes{onItsHead}, iShapes{c.iShape}, none;
        CRecogEngine engine(
            [&](const cv::Mat& ink) {
                return same(ink, upright)     ? SymbolReading{"i", 0.97f}
                       : same(ink, onItsHead) ? SymbolReading{"J", 0.96f}
                                              : SymbolReading{"x", 0.9f};
            },
            [&](const std::string& t) -> const std::vector<cv::Mat>& {
                return t == "J" ? jShapes : t == "i" ? iShapes : none;
            });
        RecogResult r;
        engine.Recognise(TurnGlyph(crop, 2), r);
        EXPECT_STREQ(r.utf8, "J") << c.name;
        EXPECT_EQ(r.confidence > 0.3f, c.headConfident) << c.name << ": " << r.confidence;
    }
}

TEST(RecogEngine, SmallPrintTellsItsTurnByItsLines)
{
    cv::Mat block(Print(6).rows + 4, Print(6).cols + 4, CV_8UC1, cv::Scalar(235));
    cv::Mat print;
    Print(6).convertTo(print, CV_8UC1, 215.0 / 255.0, 20);
    print.copyTo(block(cv::Rect(2, 2, print.cols, print.rows)));
    int reads = 0;
    std::vector<cv::Mat> none;
    CRecogEngine engine([&](const cv::Mat&) { ++reads; return SymbolReading{"-", 0.9f}; },
                        [&](const std::string&) -> const std::vector<cv::Mat>& { return none; });
    float confidence[4];
    for (int k = 0; k < 4; ++k) {
        RecogResult r;
        EXPECT_FALSE(engine.Recognise(VoteTurn(block, k), r)) << k;
        EXPECT_EQ(r.code, 0) << k;
        confidence[k] = r.confidence;
    }
    EXPECT_EQ(reads, 0);
    EXPECT_GT(confidence[0], 0.3f);
    for (int k = 1; k < 4; ++k)
        EXPECT_EQ(confidence[k], 0.0f) << k;
}

TEST(RecogEngine, PrintInATableOrOnADarkBarTellsItsTurnByItsLines)
{
    // Alone, the rules of a table hold the most ink in a row and cross every line of
    // it; a dark bar's letters are paper. Either way only the print itself tells: a
    // few lines of a bill, whose letters rise above their band far more often than
    // they fall below it.
    struct Case {
        const char* name;
        cv::Mat ink;
    };
    const Case cases[] = {{"a table of print", Table(4, 0.01, Print(1, 0.0, kBillLine))},
                          {"light print on a dark bar", Bar(Print(4, 0.0, kBillLine))}};
    int reads = 0;
    std::vector<cv::Mat> none;
    CRecogEngine engine([&](const cv::Mat&) { ++reads; return SymbolReading{"-", 0.9f}; },
                        [&](const std::string&) -> const std::vector<cv::Mat>& { return none; });
    for (const Case& c : cases) {
        cv::Mat crop;
        c.ink.convertTo(crop, CV_8UC1, 215.0 / 255.0, 20);
        cv::copyMakeBorder(crop, crop, 2, 2, 2, 2, cv::BORDER_CONSTANT, cv::Scalar(235));
        // As the vote hands it in upright and upside down: only the upright turn is sure.
        for (int presented : {0, 2}) {
            float confidence[4];
            for (int k = 0; k < 4; ++k) {
                RecogResult r;
                engine.Recognise(VoteTurn(TurnGlyph(crop, presented), k), r);
                confidence[k] = r.confidence;
            }
            const int upright = (4 - presented) % 4;
            EXPECT_GT(confidence[upright], 0.3f) << c.name << " presented " << presented;
            for (int k = 1; k < 4; ++k)
                EXPECT_LE(confidence[(upright + k) % 4], 0.3f) << c.name << " presented " << presented << " turn " << k;
        }
    }
    EXPECT_EQ(reads, 0);
}

TEST(RecogEngine, CodesAreUtf16)
{
    struct Case {
        const char* utf8;
        uint16_t code, low;
    };
    const Case cases[] = {{"A", 'A', 0}, {"国", 0x56FD, 0}, {"\xF0\xA0\x80\x80", 0xD840, 0xDC00}, {"é", 0xE9, 0}};
    ScriptedOcr ocr;
    for (const Case& c : cases) {
        CRecogEngine engine([&](const cv::Mat&) { return SymbolReading{c.utf8, 0.5f}; },
                            [&](const std::string&) -> const std::vector<cv::Mat>& { return ocr.none; });
        RecogResult r;
        engine.Recognise(CropOfF(), r);
        EXPECT_EQ(r.code, c.code) << c.utf8;
        EXPECT_EQ(r.lowSurrogate, c.low) << c.utf8;
    }
}

}  // namespace
}  // namespace pell
