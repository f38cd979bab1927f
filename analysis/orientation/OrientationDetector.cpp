/*
 * Prepares and binarises the picture through the context, then reads crops of its components in
 * all four turns until one reading is confident enough to settle the orientation.
 */
#include "analysis/orientation/OrientationDetector.h"

#include "analysis/orientation/RotateImage.h"
#include "analysis/recognition/CharacterCrop.h"
#include "analysis/threshold/GreyImage.h"

namespace pell {

int BestTurn(const std::array<float, 4>& confidences, float& best)
{
    int turn = 0;
    best = confidences[0];
    for (int k = 1; k < 4; ++k) {
        if (confidences[k] > best) {
            best = confidences[k];
            turn = k;
        }
    }
    return turn;
}

int DetectOrientation(IRecognition& context, const cv::Mat& input)
{
    const cv::Mat processed = context.Preprocess(input);
    cv::Mat binary(processed.size(), CV_8UC1, cv::Scalar(255));
    if (!context.Binarize(processed, binary))
        return -1;
    const std::vector<cv::Rect> boxes = context.FindComponents(binary);
    const cv::Mat grey = GreyImage(processed);

    int result = -1;
    for (const cv::Rect& box : boxes) {
        const cv::Rect rect = PaddedCharacterRect(box, grey.size());
        if (rect.width < kSmallestReadableSide || rect.height < kSmallestReadableSide)
            continue;
        std::array<cv::Mat, 4> turned;
        turned[0] = CropCharacter(grey, rect);
        // Each turn starts from the previous one, so index k holds the crop after k quarter turns
        // clockwise.
        for (int k = 1; k < 4; ++k)
            turned[k] = RotateImage(turned[k - 1], 90, true);
        std::array<float, 4> confidences{};
        for (int k = 0; k < 4; ++k)
            confidences[k] = RecogniseCharacter(turned[k], 0).Confidence();

        float best = 0;
        // Each examined box overwrites the result, so without a confident reading the last one
        // decides. Confidences 0.1, 0.25, 0.6 and 0.2 give turn 2, and 0.6 ends the loop.
        result = BestTurn(confidences, best);
        if (best > kConfidentReading)
            break;
    }
    return result;
}

}  // namespace pell
