#pragma once
// The pieces the photographed-desk scenes are made of: a seeded random source, desk
// surfaces, document faces, clutter objects drawn as sprites with their own
// transparency, and the camera's effects on the finished frame.

#include <opencv2/core.hpp>

#include <cstdint>
#include <random>
#include <vector>

namespace pell::photodesk {

// Draws from one seed; the same seed gives the same numbers on every platform.
class Dice {
public:
    explicit Dice(uint32_t seed) : engine_(seed) {}
    double Real(double low, double high) { return low + (high - low) * double(engine_() >> 8) / double(1u << 24); }
    int Int(int low, int high) { return low + int(engine_() % uint32_t(high - low + 1)); }  // both ends included
    bool Chance(double p) { return Real(0, 1) < p; }
    uint32_t Seed() { return engine_(); }
    cv::Scalar Colour(int low, int high) { return {Real(low, high), Real(low, high), Real(low, high)}; }

private:
    std::mt19937 engine_;
};

// Smooth noise about 0 with features of `cellPx` pixels, roughly within ±1.
cv::Mat SmoothNoise(cv::Size size, double cellPx, Dice& dice);
// Same, stretched: features of `cellX` by `cellY` pixels.
cv::Mat StretchedNoise(cv::Size size, double cellX, double cellY, Dice& dice);

// A Gaussian blur of a one-channel float field; wide ones are taken on a smaller copy,
// which looks the same on a soft field and costs far less.
void SoftBlur(cv::Mat& field, double sigma);

// A picture with its own coverage (alpha 0..255), placed with its top-left corner at
// `origin` on the desk canvas. `liftMm` is how high it stands above the desk, which
// sets how far its shadow falls.
struct Sprite {
    cv::Mat colour;  // 8-bit BGR
    cv::Mat alpha;   // 8-bit
    cv::Point origin;
    double liftMm = 1;
};

// The sprite turned by `degrees` about its middle, with that middle at `centre`.
Sprite TurnedSprite(const Sprite& upright, double degrees, cv::Point2f centre);

// Light falling from one side: how far shadows are thrown per millimetre of height,
// how soft they are and how dark.
struct Light {
    cv::Point2f shadowPerMm;  // canvas pixels per mm of lift
    double softPx = 4;
    double strength = 0.4;
};

// Darkens the canvas under the sprite's shadow, then paints the sprite over it.
void Composite(cv::Mat& canvas, const Sprite& sprite, const Light& light);

// --- Desk surfaces (PhotoDeskSurfaces.cpp) ---
enum class DeskKind { Wood, Fabric, Laminate, DarkGlossy, Mat, Stone, Count };
// A desk surface of `size` canvas pixels at `pxPerMm`, 8-bit BGR.
cv::Mat DrawDesk(DeskKind kind, cv::Size size, double pxPerMm, Dice& dice);

// --- Document faces (PhotoDeskFaces.cpp) ---
// Real page pictures, 8-bit BGR; empty when the folder is missing or not wanted.
const std::vector<cv::Mat>& RealPagePictures();

struct Face {
    cv::Mat colour;
    cv::Mat alpha;  // the document's own outline (rounded corners on cards)
};
Face DrawPage(cv::Size px, double pxPerMm, bool darkDesk, const std::vector<cv::Mat>& pages, Dice& dice);
Face DrawReceipt(cv::Size px, double pxPerMm, const std::vector<cv::Mat>& pages, Dice& dice);
Face DrawCard(cv::Size px, double pxPerMm, const std::vector<cv::Mat>& pages, Dice& dice);
Face DrawPhoto(cv::Size px, double pxPerMm, Dice& dice);

// --- Clutter (PhotoDeskProps.cpp) ---
enum class PropKind { Cable, Ruler, StickyNote, Pen, Phone, Mug, Keys, Coins, Count };
// One object, already turned and placed about `centre` (canvas pixels). Cables run
// through `centre` and may leave the canvas.
Sprite DrawProp(PropKind kind, cv::Point2f centre, cv::Size canvas, double pxPerMm, Dice& dice);

// --- Camera (PhotoDeskCamera.cpp) ---
// Uneven light, lens and motion blur, sharpening, sensor noise and JPEG compression
// as a phone applies them, on a top-down BGR frame.
void ApplyCamera(cv::Mat& frame, Dice& dice);
// Compresses and decompresses the frame as baseline JPEG with 4:2:0 colour at
// `quality` (1..100), which leaves its blocks and ringing.
void JpegRoundTrip(cv::Mat& frame, int quality);

}  // namespace pell::photodesk
