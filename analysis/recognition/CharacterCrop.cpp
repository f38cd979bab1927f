/*
 * Cuts one character cell out of the grey page and hands it to the OCR engine. A character box is
 * first padded, then clipped and copied, and the engine fills a raw byte record from that copy.
 * The accessors of the record decode single fields from those bytes on demand.
 */
#include "analysis/recognition/CharacterCrop.h"

#include "outside/ocr/RecogDll.h"

#include <algorithm>
#include <cstring>
#include <opencv2/core/types_c.h>

namespace pell {

cv::Rect PaddedCharacterRect(const cv::Rect& box, cv::Size picture)
{
    const int x = std::max(0, box.x - 1);
    const int y = std::max(0, box.y - 1);
    int w = box.width + 2;
    int h = box.height + 2;
    // With a picture 100 wide, a box at x 95 of width 5 becomes x 94, width 7; 94 + 7 passes the
    // edge, so the width is cut to 6.
    if (x + w > picture.width)
        w = picture.width - x;
    if (y + h > picture.height)
        h = picture.height - y;
    return {x, y, w, h};
}

cv::Mat CropCharacter(const cv::Mat& grey, const cv::Rect& rect)
{
    return grey(rect & cv::Rect(0, 0, grey.cols, grey.rows)).clone();
}

uint16_t EngineRecord::Code() const
{
    uint16_t code;
    // The first two bytes hold the code in the machine's own byte order; copying them avoids
    // reading the byte buffer through a pointer of another type.
    std::memcpy(&code, bytes.data(), sizeof code);
    return code;
}

float EngineRecord::Confidence() const
{
    float confidence;
    std::memcpy(&confidence, bytes.data() + 32, sizeof confidence);
    return confidence;
}

EngineRecord RecogniseCharacter(const cv::Mat& character, int flag)
{
    EngineRecord record;
    // The header only points at the pixels of `character` and copies none, so the image has to
    // stay alive until the engine call returns.
    IplImage header = cvIplImage(character);
    Inner_Recognize(character.cols, character.rows, &header, record.bytes.data(), flag);
    return record;
}

}  // namespace pell
