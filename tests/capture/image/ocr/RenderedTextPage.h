#pragma once
// A page of printed words whose boxes are known: each word is drawn with FreeType at
// a known place on white paper, so recognition results can be checked against the
// words and where they stand.

#include "platform/fonts/TextRenderer.h"
#include "platform/picture/Picture.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <string>
#include <vector>

namespace pell::test {

struct RenderedWord {
    std::string utf8;
    cv::Rect ink;  // the word's ink on the page, pixels from the top-left corner
};

struct RenderedTextPage {
    CPicture picture;  // 24-bit, at `dpi`
    std::vector<RenderedWord> words;
};

// `lines` of words set left to right from a margin, `cellHeight` pixels high, in the
// face fontconfig picks for `family`, on a page of `width` × `height` pixels.
inline RenderedTextPage RenderTextPage(const std::vector<std::vector<std::string>>& lines, int cellHeight,
                                       int width, int height, int dpi = 300, const char* family = "DejaVu Sans")
{
    RenderedTextPage page;
    CTextRenderer renderer;
    renderer.SetFace(family);
    renderer.SetCellSize(0, cellHeight);
    cv::Mat paper(height, width, CV_8UC3, cv::Scalar(245, 245, 245));
    int y = cellHeight;
    for (const std::vector<std::string>& line : lines) {
        int x = cellHeight;
        for (const std::string& word : line) {
            const cv::Mat coverage = renderer.RenderText(word);
            if (coverage.empty() || x + coverage.cols >= width || y + coverage.rows >= height)
                continue;
            for (int r = 0; r < coverage.rows; ++r)
                for (int c = 0; c < coverage.cols; ++c) {
                    const int ink = coverage.at<uint8_t>(r, c);
                    cv::Vec3b& px = paper.at<cv::Vec3b>(y + r, x + c);
                    for (int k = 0; k < 3; ++k)
                        px[k] = uint8_t(px[k] * (255 - ink) / 255 + 20 * ink / 255);
                }
            const cv::Rect inkBox = cv::boundingRect(coverage > 64);
            page.words.push_back({word, inkBox + cv::Point(x, y)});
            x += coverage.cols + cellHeight * 2 / 3;
        }
        y += cellHeight * 3 / 2;
    }
    page.picture.CreateFromArray(paper.data, width, height, 24, int(paper.step), true);
    page.picture.SetXDPI(dpi);
    page.picture.SetYDPI(dpi);
    return page;
}

}  // namespace pell::test
