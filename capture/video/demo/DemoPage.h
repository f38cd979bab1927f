#pragma once
// Draws the demo camera's printed page.

#include <opencv2/core/mat.hpp>

namespace pell {

class CTextRenderer;

// An A4 page in portrait, `width` pixels wide, top-down BGR: title, Chinese and
// Latin text, the Code 128 and QR barcodes of DemoScene.h, a photo-like colour
// patch and a red round seal.
cv::Mat DrawDemoPage(int width, CTextRenderer& text);

// A barcode's modules as a black-on-white picture of `moduleSize` pixels per
// module (`barHeight` rows for a linear code); empty when the text cannot be encoded.
cv::Mat DrawCode128(const char* text, int moduleSize, int barHeight);
cv::Mat DrawQrCode(const char* text, int moduleSize);

}  // namespace pell
