/*
 * Turns detector results into points for display, and a detected box into a crop of the captured
 * picture. DetectDocumentBoxes runs a calculation and converts its corners from bottom-up to
 * top-down and then to display orientation. AutoCropToDocument calculates nothing: it uses the
 * boxes the last calculation left in the library, so a detection must have come first. Each holds
 * one Session for its whole sequence, which keeps the boxes from changing between calls.
 */
#include "capture/image/detector/DocumentDetection.h"

namespace pell {

ImagePoint ToDisplayOrientation(ImagePoint p, int rotateMode, int frameWidth, int frameHeight)
{
    switch (rotateMode) {
    case 1:
        // In a 640 × 480 frame (100, 50) becomes (50, 540); ToFrameOrientation returns it to (640
        // − 540, 50) = (100, 50).
        return {p.y, frameWidth - p.x};
    case 2:
        return {frameWidth - p.x, frameHeight - p.y};
    case 3:
        return {frameHeight - p.y, p.x};
    default:
        return p;
    }
}

ImagePoint ToFrameOrientation(ImagePoint d, int rotateMode, int frameWidth, int frameHeight)
{
    switch (rotateMode) {
    case 1:
        return {frameWidth - d.y, d.x};
    case 2:
        return {frameWidth - d.x, frameHeight - d.y};
    case 3:
        return {d.y, frameHeight - d.x};
    default:
        return d;
    }
}

int DetectDocumentBoxes(CDetectorBinding& detector, const uint8_t* pixels, int width, int height,
                        IntRect effectRect, int multiCrop, int rotateMode, ImagePoint* points, float* angles,
                        int* count)
{
    // Cleared before the pointer checks, so a caller that passes a null array still reads a count
    // of 0.
    if (count)
        *count = 0;
    if (!points || !angles || !count)
        return 0;
    auto session = detector.Lock();
    session.SetMultiCrop(multiCrop);
    session.SetEffectRect(EffectRect{effectRect.Left, effectRect.Top, effectRect.Right, effectRect.Bottom});
    if (!session.IsBound() || !pixels || width <= 0 || height <= 0)
        return 0;
    session.CalculateBoxes(pixels, width, height);
    const int n = session.BoxCount();

    int kept = 0;
    for (int i = 0; i < n && kept < kMaxDocumentBoxes; ++i) {
        const DocumentBox box = session.BoxAt(i);
        // A skipped box takes no slot, so kept boxes stay contiguous. The arrays need room for 4 *
        // kMaxDocumentBoxes points and kMaxDocumentBoxes angles, even without multiCrop, since the
        // surplus is trimmed only after the loop.
        if (box.corners[0].x == box.corners[1].x && box.corners[0].y == box.corners[1].y)
            continue;
        for (int k = 0; k < 4; ++k)
            points[4 * kept + k] = ImagePoint{box.corners[k].x, height - box.corners[k].y};
        angles[kept] = box.angle;
        ++kept;
    }
    int result = 0;
    if (multiCrop) {
        result = kept > 0 ? 1 : 0;
    } else if (kept > 0) {
        kept = 1;
        result = 1;
    }
    *count = kept;
    for (int i = 0; i < 4 * kept; ++i)
        points[i] = ToDisplayOrientation(points[i], rotateMode, width, height);
    return result;
}

// Both input and output count y from the bottom, which is why the formulas differ from
// ToDisplayOrientation, where y runs downward; the turn itself is the same.
BoxCorner ToRotatedPicture(BoxCorner c, int rotateMode, int previewWidth, int previewHeight)
{
    switch (rotateMode) {
    case 1:
        return {previewHeight - c.y, c.x};
    case 2:
        return {previewWidth - c.x, previewHeight - c.y};
    case 3:
        return {c.y, previewWidth - c.x};
    default:
        return c;
    }
}

bool AutoCropToDocument(CDetectorBinding& detector, CPicture& picture, int rotateMode, bool documentStable)
{
    auto session = detector.Lock();
    if (!picture.IsValid() || picture.GetBpp() != 24 || session.BoxCount() == 0 || !documentStable)
        return false;
    int pw = 0, ph = 0;
    session.PreviewSize(pw, ph);
    if (pw <= 0 || ph <= 0)
        return false;
    DocumentBox box = session.BoxAt(0);

    // A quarter turn swaps the preview's sides. With a 640 × 480 preview, mode 1 and a 2400 × 3200
    // picture both scales are 5, and corner (100, 50) goes to (430, 100), then (2150, 500).
    const bool quarterTurn = rotateMode == 1 || rotateMode == 3;
    const float sx = float(picture.GetWidth()) / float(quarterTurn ? ph : pw);
    const float sy = float(picture.GetHeight()) / float(quarterTurn ? pw : ph);
    for (BoxCorner& c : box.corners) {
        c = ToRotatedPicture(c, rotateMode, pw, ph);
        c = BoxCorner{int32_t(float(c.x) * sx), int32_t(float(c.y) * sy)};
    }

    CPicture document;
    if (!session.CropByBox(picture.GetBits(), picture.GetWidth(), picture.GetHeight(), 3, box, document))
        return false;
    // The cut is a new picture, so the resolution has to be carried over before it replaces the
    // old one.
    document.SetXDPI(picture.GetXDPI());
    document.SetYDPI(picture.GetYDPI());
    picture = std::move(document);
    return true;
}

}  // namespace pell
