#pragma once
// Rendered document pages with known text and orientation, for accuracy runs. Pages are
// drawn with Qt from a seed (nothing is stored) and given scan-like defects: uneven
// light, a slight skew, blur and sensor noise.

#include <opencv2/core.hpp>

#include <QImage>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

namespace pell {

enum class PageScript { Chinese, English };

struct PageRequest {
    uint32_t seed = 1;
    PageScript script = PageScript::English;
    QString fontFamily = "DejaVu Sans";
    int pixelSize = 28;          // text height in pixels
    int quarterTurnsCcw = 0;     // the page is turned this often counter-clockwise
    int width = 1000, height = 1400;  // upright page size
    bool noise = true;           // uneven light, blur and sensor noise
    double noiseLevel = 1.0;     // scales the light falloff and the sensor noise
    double maxSkewDegrees = 0.75; // the page is laid askew by up to this much either way
};

struct GeneratedPage {
    cv::Mat bgr;                 // 8-bit, three channels, as turned
    std::vector<QString> lines;  // the text of each line, top to bottom, upright
    int expectedTurns = 0;       // quarter turns clockwise that make it upright
};

// The fonts of the accuracy runs (system fonts; licences in FONTS.md).
std::vector<QString> ChineseFontFamilies();
std::vector<QString> EnglishFontFamilies();

GeneratedPage GeneratePage(const PageRequest& request);

// Page `index` of an orientation run from `seed`: the script changes every four pages,
// the font every eight, the size (24, 30, 40 px) every two, the turn every page.
PageRequest OrientationRunPage(uint32_t seed, int index);

// Copies a QImage (any format) into a BGR cv::Mat row by row, honouring its stride.
cv::Mat BgrFromQImage(const QImage& image);

// The rows of `picture`, top row first, each padded with zeros to a multiple of 4
// bytes: the layout the analysis library takes.
std::vector<unsigned char> PaddedRows(const cv::Mat& picture);

// Tesseract starts an OpenMP team per core for every character it reads, which costs
// more than it gives on single characters; the OpenMP runtime only takes its thread
// limit from the environment at start. Starts the program again with
// OMP_THREAD_LIMIT=1 unless a limit is already set.
void RunWithOneOpenMpThread(char** argv);

}  // namespace pell
