#pragma once
// Text deskew: measures the slant of long, near-horizontal lines (text lines, table
// rules, the page's own edges) and rotates the picture about its centre by it.

#include "capture/image/deskew/ITextDeskew.h"
#include "platform/picture/Picture.h"

#include <opencv2/core.hpp>

#include <vector>

namespace pell {

// Groups angles (radians, in the given order) into clusters: each angle joins the
// cluster whose running mean is nearest if that mean is at most 0.05 away (the first
// such cluster on ties), else opens a new one. Returns the mean of the cluster with
// the most members (the earliest on ties); 0 without angles.
double ClusteredSkewAngle(const std::vector<double>& angles);

// The skew angle in radians of an 8-bit BGR picture, measured on a half-size grey
// copy: Canny 150/200, probabilistic Hough (1 px, 1°, 100 votes, segments of at
// least 700 px with gaps up to 50 px), near-horizontal segments only.
double MeasureTextSkew(const cv::Mat& bgr);

// The picture rotated by `angle` radians about its centre, same size, bilinear, with
// pixels from outside the picture repeating its border.
cv::Mat RotateAboutCentre(const cv::Mat& bgr, double angle);

// Measures and removes the skew of a 24-bit picture in place; the picture's rows
// are processed as stored. False (picture unchanged) for other depths.
bool AdjustSkewText(CPicture& picture);

// The text deskew step the image control runs when AdjustSkewText is set.
class CTextDeskew : public ITextDeskew {
public:
    void Deskew(CPicture& page) override { AdjustSkewText(page); }
};

}  // namespace pell
