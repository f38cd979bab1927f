#pragma once
// A picture in device-independent-bitmap layout: 1, 8 (grey) or 24 (blue, green,
// red) bits per pixel, rows stored bottom-up, each row padded to a multiple of 4
// bytes (row bytes = (width × bpp + 31) / 32 × 4), with horizontal and vertical DPI
// tags and an optional 8-bit alpha plane (from PNG files, used by Mix).
//
// Coordinates: row numbers passed to Row() count from the bottom, as stored.
// Crop takes edges counted from the top-left corner, right and bottom exclusive.
// Mix offsets count from the bottom-left corner (x to the right, y upwards) and
// say where in the source this picture's origin lies (see Mix).
//
// Operations return true on success; a failed operation leaves the picture as it was.

#include "platform/picture/RowBytes.h"

#include <opencv2/core/mat.hpp>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace pell {

// Largest picture (width × height) the program reads or makes: 2^27 pixels is
// 400 MB at 24 bits, far above any camera page, and no side above 65500 (the
// largest JPEG; every page may become one inside a PDF).
inline constexpr uint64_t kMaxPicturePixels = uint64_t(1) << 27;
inline constexpr int64_t kMaxPictureSide = 65500;
inline bool IsPictureSizeAllowed(int64_t width, int64_t height)
{
    return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
           uint64_t(width) * uint64_t(height) <= kMaxPicturePixels;
}


// File format codes used by the image pipeline and the file writers.
enum class PictureFormat : int {
    Unknown = 0,
    Bmp = 1,
    Gif = 2,
    Jpg = 3,
    Png = 4,
    Tif = 6,
    Pcx = 8,  // recognised as a code, refused by Save
};

// Why the last Load or Decode of this thread failed, in words for an error line ("the
// JPEG data ends early: the file is cut short"); empty when the decoder gave no
// reason. Cleared when a Load or Decode starts.
std::string LastPictureProblem();

// The pages encoded picture data holds: a TIFF's directories, 1 for a picture of any
// other format, 0 when the data is no picture.
int CountPicturePages(const uint8_t* data, size_t size);

// The whole content of a regular file; false when it cannot be read.
bool ReadPictureFile(const std::filesystem::path& file, std::vector<uint8_t>& bytes);

// "bmp", "gif", "jpg"/"jpeg", "png", "tif"/"tiff" (any case) → format; else Unknown.
PictureFormat PictureFormatFromExtension(std::string_view extension);
// The format of encoded picture data, from its leading bytes; Unknown when unrecognised.
PictureFormat DetectPictureFormat(const uint8_t* data, size_t size);

enum class ResampleMode {
    Nearest,
    Bilinear,
};

// TIFF compression for 1-bit pictures.
enum class TiffCodec : int {
    None = 1,
    CcittG4 = 4,
};

struct Bgr {
    uint8_t b = 0, g = 0, r = 0;
};

class CPicture {
public:
    CPicture() = default;
    // A picture of the given size and depth, all pixels 0 (black; index 0 for 1 bit).
    CPicture(int width, int height, int bpp);

    CPicture(const CPicture&) = default;
    CPicture& operator=(const CPicture&) = default;
    CPicture(CPicture&&) noexcept = default;
    CPicture& operator=(CPicture&&) noexcept = default;

    // Copies a buffer of rows padded to 4 bytes; rows are taken bottom-up as stored
    // unless `rowsTopDown`, in which case they are turned over while copying.
    // `rowBytes` 0 means the padded length. 1, 8, 24 and 32 (BGRA, alpha kept) bits.
    bool CreateFromArray(const uint8_t* pixels, int width, int height, int bpp, int rowBytes = 0,
                         bool rowsTopDown = false);

    bool IsValid() const { return width_ > 0 && height_ > 0; }
    void Clear();
    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    int GetBpp() const { return bpp_; }
    int GetRowBytes() const { return rowBytes_; }
    size_t GetSize() const { return bits_.size(); }
    uint8_t* GetBits() { return bits_.data(); }
    const uint8_t* GetBits() const { return bits_.data(); }
    uint8_t* Row(int rowFromBottom) { return bits_.data() + size_t(rowFromBottom) * size_t(rowBytes_); }
    const uint8_t* Row(int rowFromBottom) const { return bits_.data() + size_t(rowFromBottom) * size_t(rowBytes_); }
    static int PaddedRowBytes(int width, int bpp) { return pell::PaddedRowBytes(width, bpp); }

    int GetXDPI() const { return xDpi_; }
    int GetYDPI() const { return yDpi_; }
    void SetXDPI(int dpi) { xDpi_ = dpi; }
    void SetYDPI(int dpi) { yDpi_ = dpi; }

    // One pixel, y counted from the bottom row: the colour itself at 24 bits, the grey
    // level three times at 8 bits, black or white at 1 bit. Setting a grey or 1-bit
    // pixel stores the colour's grey level (at 1 bit: white above 127). Out-of-range
    // coordinates read black and write nothing.
    Bgr GetPixelColor(int x, int y) const;
    void SetPixelColor(int x, int y, Bgr colour);

    // Alpha plane: one byte per pixel, rows bottom-up, no padding; empty when absent.
    bool HasAlpha() const { return !alpha_.empty(); }
    const std::vector<uint8_t>& Alpha() const { return alpha_; }
    void AlphaDelete() { alpha_.clear(); }
    // Replaces the alpha plane; false (and no change) unless it holds width × height bytes.
    bool SetAlpha(std::vector<uint8_t> alpha);

    // Encoder settings kept with the picture.
    void SetJpegQuality(int quality) { jpegQuality_ = quality; }
    int GetJpegQuality() const { return jpegQuality_; }
    void SetTiffCodec(TiffCodec codec) { tiffCodec_ = codec; }
    TiffCodec GetTiffCodec() const { return tiffCodec_; }

    // Reads a file; the format is detected from the content (the hint is only used
    // when detection fails). DPI tags come from the file (0 when it has none).
    bool Load(const std::filesystem::path& file, PictureFormat hint = PictureFormat::Unknown);
    bool Decode(const uint8_t* data, size_t size, PictureFormat hint = PictureFormat::Unknown);
    // Page `page` (0 = the first) of a multi-page TIFF; page 0 of any other format.
    bool DecodePage(const uint8_t* data, size_t size, int page);
    // Writes a file in the given format with the DPI tags and encoder settings. The
    // file is staged (see CStagedFile): a failed save leaves an existing file as it
    // was, and errno tells why it failed.
    bool Save(const std::filesystem::path& file, PictureFormat format) const;
    bool Encode(std::vector<uint8_t>& out, PictureFormat format) const;

    // Quarter turn counter-clockwise, quarter turn clockwise, half turn.
    bool RotateLeft();
    bool RotateRight();
    bool Rotate180();
    // Turns the picture by `degrees` (positive: counter-clockwise as seen) about its
    // centre onto a canvas that just holds the turned picture (each side rounded to
    // the nearest pixel); the new area is filled with `fill`.
    bool Rotate(double degrees, Bgr fill, ResampleMode mode);
    // Keeps [left, right) × [top, bottom), counted from the top-left corner; the
    // rectangle is clipped to the picture. False when nothing is left.
    bool Crop(int left, int top, int right, int bottom);
    bool Resample(int newWidth, int newHeight, ResampleMode mode);
    // Grows the canvas by the given margins, filled with `fill`.
    bool Expand(int left, int top, int right, int bottom, Bgr fill);
    // Copies `source` over this picture, skipping fully transparent source pixels:
    // this picture's pixel (x, y) takes source pixel (x + xOffset, y + yOffset), both
    // counted from the bottom-left corner; pixels without a source pixel stay as they
    // are. So the source lands with its bottom-left corner at (-xOffset, -yOffset):
    // offsets (source width − width, 0) put it into the lower right corner, (0, source
    // height − height) into the upper left corner. The source is converted to this
    // picture's depth first. No alpha blending: a visible source pixel replaces the pixel.
    bool Mix(const CPicture& source, int xOffset, int yOffset);
    // To 8-bit grey (weights 0.299, 0.587, 0.114).
    bool GrayScale();
    // To a greater depth (8 or 24); grey pictures become grey 24-bit pictures.
    bool IncreaseBpp(int bpp);
    // To 1 bit: pixels whose grey level is above `level` become white (1).
    bool Threshold(int level);
    // Turns the rows upside down.
    bool Flip();

    // Hue, saturation, lightness on 0…255 scales from 8-bit blue, green, red.
    static void RGBtoHSL(uint8_t r, uint8_t g, uint8_t b, uint8_t& h, uint8_t& s, uint8_t& l);

    // A view of the pixels without copying: CV_8UC3 for 24 bits, CV_8UC1 for 8 bits,
    // with the row step of the picture. Mat row 0 is the BOTTOM row. Empty for 1 bit.
    // The view is valid until the picture is changed or destroyed.
    cv::Mat AsMat();
    cv::Mat AsMat() const;

private:
    // Takes the pixels of `made` (its size and depth), keeping this picture's DPI and
    // encoder settings, and this picture's alpha plane unless `made` brings its own
    // or `keepAlpha` is false.
    void ReplacePixels(CPicture&& made, bool keepAlpha);

    int width_ = 0;
    int height_ = 0;
    int bpp_ = 0;
    int rowBytes_ = 0;
    int xDpi_ = 0;
    int yDpi_ = 0;
    int jpegQuality_ = 80;
    TiffCodec tiffCodec_ = TiffCodec::None;
    std::vector<uint8_t> bits_;
    std::vector<uint8_t> alpha_;
};

// JPEG holds 8-bit grey and 24-bit colour only: a 1-bit picture becomes 8-bit grey,
// every other picture is left as it is. Every save as JPEG goes through this rule, so a
// black-and-white page is always an 8-bit grey JPEG. False when the conversion fails.
bool MakeJpegStorable(CPicture& picture);

}  // namespace pell
