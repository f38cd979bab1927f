/*
 * Turns a page into one output record per layout item. The picture is prepared, binarised and
 * searched for character boxes, which the context then groups into lines. Recognition itself runs
 * on a grey version of the prepared picture and not on the binary one, cell by cell in the order
 * of the lines and their boxes. The binary image serves only to locate the characters.
 */
#include "analysis/recognition/PageRecogniser.h"

#include "analysis/recognition/CharacterCrop.h"
#include "analysis/threshold/GreyImage.h"

#include <algorithm>
#include <cstring>

namespace pell {

void FillPaperItem(const LayoutItem& layout, const cv::Mat& grey, PaperItem& item)
{
    item.left = layout.rect.x;
    item.top = layout.rect.y;
    item.right = layout.rect.x + layout.rect.width;
    item.bottom = layout.rect.y + layout.rect.height;
    if (layout.type == LayoutItemType::Picture) {
        item.kind = KESTRA_ITEM_PICTURE;
        // Leaving here means the text buffer and the character count of a picture item keep
        // whatever the caller's record held.
        return;
    }
    item.kind = KESTRA_ITEM_TEXT;
    std::fill_n(item.text, 1000, uint16_t{0});
    item.charCount = 0;
    const int flag = layout.type == LayoutItemType::TextWithEngineFlag ? 1 : 0;
    for (const TextLine& line : layout.lines) {
        for (const cv::Rect& box : line.boxes) {
            // Testing before the crop keeps the slot index below the limit and spares the engine
            // call; the return ends both loops, so later lines are dropped too.
            if (item.charCount >= KESTRA_MAX_CHARS)
                return;
            const cv::Mat crop = CropCharacter(grey, PaddedCharacterRect(box, grey.size()));
            const EngineRecord record = RecogniseCharacter(crop, flag);
            PaperChar& slot = item.chars[item.charCount];
            // The leading engine bytes become the output slot unchanged, so the slot's layout must
            // match the engine's record and its size must stay within the 256-byte buffer.
            std::memcpy(&slot, record.bytes.data(), sizeof slot);
            item.text[item.charCount] = record.Code();
            ++item.charCount;
        }
    }
}

std::vector<PaperItem> RecognisePage(IRecognition& context, const cv::Mat& input, cv::Mat& processed)
{
    processed = context.Preprocess(input);
    // Allocated up front because the adaptive threshold writes only into an 8-bit one-channel
    // image of the source's size and refuses anything else.
    cv::Mat binary(processed.size(), CV_8UC1, cv::Scalar(255));
    std::vector<cv::Rect> boxes;
    if (context.Binarize(processed, binary))
        boxes = context.FindCharacterBoxes(binary);
    const std::vector<LayoutItem> layout = context.AnalyseLayout(boxes);
    // Taken from the prepared picture, since the box coordinates refer to that one and not to
    // `input`.
    const cv::Mat grey = GreyImage(processed);

    std::vector<PaperItem> items(layout.size());
    for (size_t i = 0; i < layout.size(); ++i)
        FillPaperItem(layout[i], grey, items[i]);
    return items;
}

}  // namespace pell
