#pragma once
// Reads the printed fields of a resident identity card from a photograph: locates and
// warps the card, decides which side it shows (and turns it when it lies upside
// down), recognises each field in its region of the standard layout, cross-checks the
// ID number with its check character and with the printed birth date, and cuts out
// the portrait.

#include "outside/cardsdk/GlyphMatcher.h"
#include "outside/cardsdk/TextReader.h"

#include <opencv2/core/mat.hpp>

#include <functional>
#include <string>
#include <vector>

namespace pell::cardsdk {

struct CardReading {
    bool front = true;
    // Front side (UTF-8).
    std::string name, sex, nation, address, idNumber;
    int birthYear = 0, birthMonth = 0, birthDay = 0;
    cv::Mat portrait;  // BGR, 270 × 360
    // Back side.
    std::string authority, validFrom, validTo;
};

class CCardRecogniser {
public:
    explicit CCardRecogniser(CTextReader& reader)
        : reader_(reader), matcher_([&reader](char32_t c) { return reader.CanRead(Script::Chinese, c); })
    {
    }

    // False when no card side could be recognised in the picture.
    bool Recognise(const cv::Mat& bgr, CardReading& out);

    // Which side an upright card shows: 1 front, 0 back, -1 neither could be told.
    int DecideSide(const cv::Mat& cardGrey);

private:
    // DecideSide on the card as it lies and, when that tells nothing, turned half
    // round (the card and its grey copy are then turned too).
    int DecideSideEitherWay(cv::Mat& card, cv::Mat& grey);
    // The side told by the ID number alone, the card turned half round when it shows
    // one only that way up.
    int DecideSideByIdNumber(cv::Mat& card, cv::Mat& grey);
    void ReadFront(const cv::Mat& card, const cv::Mat& grey, CardReading& out);
    void ReadBack(const cv::Mat& grey, CardReading& out);
    std::string ReadName(const cv::Mat& grey);
    // `home`: the first six digits of a valid ID number, else empty.
    std::string ReadAddress(const cv::Mat& grey, const std::string& home);
    // The characters read from `crop` that `keep` accepts, checked by the glyph matcher.
    std::vector<MatchedGlyph> ReadMatched(const cv::Mat& crop, Layout layout, bool (*keep)(char32_t));
    // Which characters the recogniser can produce.
    std::function<bool(char32_t)> Readable() const;
    // A Chinese field read from `crop`, its characters checked by the glyph matcher.
    std::string ReadChinese(const cv::Mat& crop, Layout layout);

    CTextReader& reader_;
    CGlyphMatcher matcher_;
};

}  // namespace pell::cardsdk
