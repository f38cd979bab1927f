#pragma once
// The reader's searches of one grey picture, each code found with its place in the
// pixels of the caller's picture.

#include <opencv2/core/mat.hpp>
#include <opencv2/core/matx.hpp>

#include <ZXing/BarcodeFormat.h>
#include <ZXing/DecodeHints.h>

#include <string>
#include <vector>

namespace pell::decoder {

struct FoundCode {
    ZXing::BarcodeFormat format;
    std::string text;
    cv::Point2f centre;  // in the caller's pixels
    float length;        // longest extent of the code, in the caller's pixels
    int top, left;       // top edge and left edge, in the caller's pixels
};

// Every matrix code (QR, Data Matrix, Aztec, PDF417, …) of `grey` (8-bit, continuous).
void SearchMatrixCodes(const cv::Mat& grey, std::vector<FoundCode>& found);

// The linear codes of `grey` (8-bit, continuous) under one threshold method.
// `toCaller` takes a pixel of `grey` to the caller's picture (grey may be a reduced,
// enlarged or turned copy of it); places are given back in the caller's pixels.
//
// The reader of ZXing-cpp 1.4 aborts on an internal assertion when it merges linear
// results while it looks for several codes in one call, so each call asks for one code;
// the next call runs on a copy in which the codes found so far are painted over.
// `minLines` is how many scan lines must agree on a code.
void SearchLinearCodes(const cv::Mat& grey, const cv::Matx23f& toCaller, ZXing::Binarizer binarizer, int minLines,
                       std::vector<FoundCode>& found);

}  // namespace pell::decoder
