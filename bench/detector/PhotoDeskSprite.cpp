// Noise fields, sprites and their shadows for the photographed-desk scenes.

#include "bench/detector/PhotoDeskParts.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace pell::photodesk {

// Makes smooth random fields, blurs them, and lays turned sprites with their shadows on a picture.
// Noise starts as a coarse grid of random values between -1 and 1, which cubic resizing stretches
// to full size; cells are at least one pixel, and the cubic curve can pass slightly beyond that
// range. A sprite carries colour, coverage and a lift in millimetres from the turning step to
// compositing, where lift and light decide how far its shadow falls. Compositing changes the
// canvas in place, so sprites drawn later cover and shade earlier ones.
cv::Mat StretchedNoise(cv::Size size, double cellX, double cellY, Dice& dice)
{
    const int cols = std::max(2, int(std::ceil(size.width / std::max(1.0, cellX))) + 2);
    const int rows = std::max(2, int(std::ceil(size.height / std::max(1.0, cellY))) + 2);
    cv::Mat coarse(rows, cols, CV_32F);
    cv::RNG rng(dice.Seed());
    rng.fill(coarse, cv::RNG::UNIFORM, -1.0, 1.0);
    cv::Mat fine;
    cv::resize(coarse, fine, size, 0, 0, cv::INTER_CUBIC);
    return fine;
}

cv::Mat SmoothNoise(cv::Size size, double cellPx, Dice& dice) { return StretchedNoise(size, cellPx, cellPx, dice); }

void SoftBlur(cv::Mat& field, double sigma)
{
    if (sigma < 0.3)
        return;
    // Wide blurs run on a reduced copy, which costs far less and looks the same once smooth. Sigma
    // 20 gives shrink 10 and a blur of sigma 2 on the small picture; below sigma 4 the shrink is 1
    // and the field is blurred directly. The cap keeps small fields from shrinking to almost
    // nothing.
    const int shrink = std::clamp(int(sigma / 2), 1, std::min(field.cols, field.rows) / 4 + 1);
    if (shrink <= 1) {
        cv::GaussianBlur(field, field, {0, 0}, sigma);
        return;
    }
    const cv::Size full = field.size();
    cv::Mat small;
    cv::resize(field, small, cv::Size(std::max(1, full.width / shrink), std::max(1, full.height / shrink)), 0, 0, cv::INTER_AREA);
    cv::GaussianBlur(small, small, {0, 0}, sigma / shrink);
    cv::resize(small, field, full, 0, 0, cv::INTER_LINEAR);
}

Sprite TurnedSprite(const Sprite& upright, double degrees, cv::Point2f centre)
{
    const cv::Point2f middle((upright.colour.cols - 1) / 2.0f, (upright.colour.rows - 1) / 2.0f);
    cv::Mat turn = cv::getRotationMatrix2D(middle, degrees, 1.0);
    // RotatedRect turns the opposite way to getRotationMatrix2D, hence the minus sign.
    const cv::Rect2f bounds = cv::RotatedRect(middle, cv::Size2f(upright.colour.size()), float(-degrees)).boundingRect2f();
    const int w = int(std::ceil(bounds.width)) + 4, h = int(std::ceil(bounds.height)) + 4;
    turn.at<double>(0, 2) += w / 2.0 - middle.x;
    turn.at<double>(1, 2) += h / 2.0 - middle.y;
    Sprite out;
    out.liftMm = upright.liftMm;
    // Colour repeats its border while coverage drops to 0, so the interpolated rim fades out in
    // its own colour instead of picking up black.
    cv::warpAffine(upright.colour, out.colour, turn, {w, h}, cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    cv::warpAffine(upright.alpha, out.alpha, turn, {w, h}, cv::INTER_LINEAR, cv::BORDER_CONSTANT, 0);
    out.origin = cv::Point(cvRound(centre.x - w / 2.0), cvRound(centre.y - h / 2.0));
    return out;
}

void Composite(cv::Mat& canvas, const Sprite& sprite, const Light& light)
{
    const cv::Rect canvasRect(0, 0, canvas.cols, canvas.rows);
    const cv::Rect own(sprite.origin, sprite.colour.size());
    // The shadow: the coverage thrown away from the light and softened.
    const cv::Point2f throwPx = light.shadowPerMm * float(sprite.liftMm);
    // Room for the throw plus three sigmas of blur, so the shadow is not cut off at the sprite's
    // own box.
    const int pad = int(std::ceil(3 * light.softPx + std::abs(throwPx.x) + std::abs(throwPx.y))) + 2;
    const cv::Rect shadowRect = cv::Rect(own.x - pad, own.y - pad, own.width + 2 * pad, own.height + 2 * pad) & canvasRect;
    if (shadowRect.area() > 0 && light.strength > 0) {
        cv::Mat cover = cv::Mat::zeros(shadowRect.size(), CV_32F);
        // Offsets are relative to the clipped rectangle: a sprite at x = 5 with pad 10 has its
        // rectangle start at 0, so it is shifted by 5 plus the throw.
        const cv::Mat shift = (cv::Mat_<double>(2, 3) << 1, 0, own.x - shadowRect.x + throwPx.x, 0, 1,
                               own.y - shadowRect.y + throwPx.y);
        cv::Mat alpha32;
        sprite.alpha.convertTo(alpha32, CV_32F, 1.0 / 255);
        cv::warpAffine(alpha32, cover, shift, shadowRect.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT, 0);
        SoftBlur(cover, light.softPx);
        cv::Mat keep = 1.0 - cover * light.strength;
        cv::Mat area = canvas(shadowRect), area32;
        area.convertTo(area32, CV_32FC3);
        cv::Mat keep3;
        cv::merge(std::vector<cv::Mat>{keep, keep, keep}, keep3);
        cv::multiply(area32, keep3, area32);
        // The size and type already match, so this writes through into the canvas; that needs a
        // CV_8UC3 canvas. The sprite must be painted after this step, or it would be darkened by
        // its own shadow.
        area32.convertTo(area, CV_8UC3);
    }
    const cv::Rect paint = own & canvasRect;
    if (paint.area() <= 0)
        return;
    const cv::Rect local(paint.x - own.x, paint.y - own.y, paint.width, paint.height);
    cv::Mat area = canvas(paint);
    const cv::Mat colour = sprite.colour(local), alpha = sprite.alpha(local);
    for (int y = 0; y < paint.height; ++y) {
        cv::Vec3b* dst = area.ptr<cv::Vec3b>(y);
        const cv::Vec3b* src = colour.ptr<cv::Vec3b>(y);
        const uint8_t* a = alpha.ptr<uint8_t>(y);
        for (int x = 0; x < paint.width; ++x) {
            if (a[x] == 0)
                continue;
            const int k = a[x];
            for (int c = 0; c < 3; ++c)
                dst[x][c] = uint8_t((src[x][c] * k + dst[x][c] * (255 - k) + 127) / 255);
        }
    }
}

}  // namespace pell::photodesk
