/*
 * Draws the demo page as a top-down BGR picture with A4 proportions. DrawDemoPage places the upper
 * blocks with a running y and anchors the QR code, signature lines and seal to the bottom margin.
 * Text, codes and the seal become 8-bit coverage that Ink blends into the paper, while the photo
 * is copied and the rules are drawn directly. All helpers share one CTextRenderer whose face and
 * cell size carry over from call to call, so the order of drawing matters.
 */
#include "capture/video/demo/DemoPage.h"

#include "capture/video/demo/DemoScene.h"
#include "platform/fonts/TextRenderer.h"
#include "platform/fonts/Utf8.h"

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <string>

namespace pell {
namespace {

// Channels are in blue, green, red order, which is why the seal's 206 stands last.
const cv::Vec3b kPaper(236, 242, 244);
const cv::Vec3b kInk(40, 34, 30);
const cv::Vec3b kSealRed(40, 36, 206);

// Lays `coverage` (8-bit) onto `page` at `origin` in `color`, as ink soaks paper.
void Ink(cv::Mat& page, const cv::Mat& coverage, cv::Point origin, cv::Vec3b color, double opacity = 1.0)
{
    // Clipping to the page lets coverage hang over an edge; the loops subtract origin to get back
    // to coverage coordinates.
    const cv::Rect target = cv::Rect(origin, coverage.size()) & cv::Rect(0, 0, page.cols, page.rows);
    for (int y = target.y; y < target.y + target.height; ++y) {
        const uint8_t* c = coverage.ptr<uint8_t>(y - origin.y);
        auto* p = page.ptr<cv::Vec3b>(y);
        for (int x = target.x; x < target.x + target.width; ++x) {
            const double a = opacity * c[x - origin.x] / 255.0;
            if (a <= 0)
                continue;
            // Full coverage at opacity 0.9 turns the paper's red channel 244 into 244 * 0.1 + 206
            // * 0.9, about 210; half coverage at the edge of a glyph mixes in half as much.
            for (int k = 0; k < 3; ++k)
                p[x][k] = cv::saturate_cast<uint8_t>(p[x][k] * (1.0 - a) + color[k] * a);
        }
    }
}

// Draws `text` with its top-left corner at `origin`; returns the height used.
int Write(cv::Mat& page, CTextRenderer& text, const std::string& line, cv::Point origin, cv::Vec3b color)
{
    const cv::Mat coverage = text.RenderText(line);
    if (!coverage.empty())
        Ink(page, coverage, origin, color);
    // An empty rendering has 0 rows, so the caller's y then moves on by its own gap alone.
    return coverage.rows;
}

void PastePicture(cv::Mat& page, const cv::Mat& picture, cv::Point origin)
{
    const cv::Rect target = cv::Rect(origin, picture.size()) & cv::Rect(0, 0, page.cols, page.rows);
    // The clipped page rectangle is shifted back by origin to pick the matching part of the
    // picture.
    picture(cv::Rect(target.tl() - origin, target.size())).copyTo(page(target));
}

// A printed photograph: sky, sun, hills, a lake and a red roof, in strong colours.
cv::Mat DrawPhoto(cv::Size size)
{
    cv::Mat photo(size, CV_8UC3);
    const int w = size.width, h = size.height;
    for (int y = 0; y < h; ++y) {
        const double t = static_cast<double>(y) / h;
        photo.row(y).setTo(cv::Scalar(235 - 60 * t, 170 - 30 * t, 70 + 90 * t));
    }
    cv::circle(photo, {w * 3 / 4, h / 4}, h / 8, cv::Scalar(60, 210, 255), cv::FILLED, cv::LINE_AA);
    std::vector<cv::Point> far, near;
    // The step is at least 1, or a photo narrower than 64 pixels would never leave this loop.
    for (int x = 0; x <= w; x += std::max(1, w / 64)) {
        far.emplace_back(x, static_cast<int>(h * (0.52 + 0.08 * std::sin(x * 6.0 / w))));
        near.emplace_back(x, static_cast<int>(h * (0.66 + 0.06 * std::cos(x * 9.0 / w + 1.0))));
    }
    // The two bottom corners close each skyline into a polygon. The far hills are filled first so
    // that the near ones cover their feet.
    far.emplace_back(w, h), far.emplace_back(0, h);
    near.emplace_back(w, h), near.emplace_back(0, h);
    cv::fillPoly(photo, std::vector{far}, cv::Scalar(90, 140, 60), cv::LINE_AA);
    cv::fillPoly(photo, std::vector{near}, cv::Scalar(40, 170, 80), cv::LINE_AA);
    cv::ellipse(photo, {w / 3, h * 9 / 10}, {w / 4, h / 14}, 0, 0, 360, cv::Scalar(200, 120, 30), cv::FILLED,
                cv::LINE_AA);
    const cv::Point house(w * 3 / 5, h * 7 / 10);
    cv::rectangle(photo, cv::Rect(house.x, house.y, w / 8, h / 8), cv::Scalar(210, 230, 240), cv::FILLED);
    std::vector<cv::Point> roof{{house.x - w / 40, house.y}, {house.x + w / 16, house.y - h / 9},
                                {house.x + w / 8 + w / 40, house.y}};
    cv::fillPoly(photo, std::vector{roof}, cv::Scalar(30, 40, 200), cv::LINE_AA);
    cv::rectangle(photo, cv::Rect(0, 0, w, h), cv::Scalar(250, 250, 250), std::max(2, w / 80));
    return photo;
}

// A round red seal: ring, five-pointed star, an arc of text along the top and a
// line of text under the star; coverage only (the caller inks it in red).
cv::Mat DrawSeal(int diameter, CTextRenderer& text)
{
    cv::Mat seal(diameter, diameter, CV_8UC1, cv::Scalar(0));
    const cv::Point2d centre(diameter / 2.0, diameter / 2.0);
    const double radius = diameter / 2.0;
    const int ring = std::max(2, diameter / 22);
    // The stroke is centred on radius - ring, so its outer edge stays half a ring width inside the
    // picture.
    cv::circle(seal, centre, static_cast<int>(radius - ring), cv::Scalar(255), ring, cv::LINE_AA);

    std::vector<cv::Point> star;
    // An inner radius of 0.382 of the outer one gives the regular pentagram, whose opposite edges
    // lie on straight lines.
    const double outer = radius * 0.25, inner = outer * 0.382;
    for (int i = 0; i < 10; ++i) {
        // Ten corners 36 degrees apart, outer and inner in turn. Since y grows downwards, -90
        // degrees puts the first point at the top.
        const double a = -CV_PI / 2 + i * CV_PI / 5;
        const double r = (i % 2 == 0) ? outer : inner;
        star.emplace_back(static_cast<int>(centre.x + r * std::cos(a)), static_cast<int>(centre.y + r * std::sin(a)));
    }
    cv::fillPoly(seal, std::vector{star}, cv::Scalar(255), cv::LINE_AA);

    // Arc text: each character turned to face the centre.
    const std::u32string arc = DecodeUtf8("佩尔演示文档服务中心");
    const int charHeight = static_cast<int>(radius * 0.22);
    // Only the cell size is set here; the face is whatever the caller chose last.
    text.SetCellSize(charHeight / 2, charHeight);
    // Keeps the characters clear of the ring: for diameter 270 the ring is 12 and charHeight 29,
    // so their centres lie at 135 - 31.2 - 14.5 = 89.3 and their tops at about 104, inside the
    // ring's inner edge at 117.
    const double arcRadius = radius - ring * 2.6 - charHeight * 0.5;
    const double span = CV_PI * 1.25;
    for (size_t i = 0; i < arc.size(); ++i) {
        const cv::Mat glyph = text.RenderText(EncodeUtf8(arc[i]));
        if (glyph.empty())
            continue;
        // The half step centres the text about the top. Ten characters over 225 degrees stand 22.5
        // apart, from -191.25 to 11.25 degrees.
        const double a = -CV_PI / 2 - span / 2 + span * (i + 0.5) / arc.size();
        const cv::Point2d at(centre.x + arcRadius * std::cos(a), centre.y + arcRadius * std::sin(a));
        // OpenCV counts positive angles anticlockwise, hence the minus sign; at the top, a = -90
        // degrees, the turn is 0 and the character stands upright.
        cv::Mat turn = cv::getRotationMatrix2D(cv::Point2f(glyph.cols / 2.0f, glyph.rows / 2.0f),
                                               -(a * 180.0 / CV_PI + 90.0), 1.0);
        // The rotation leaves the glyph's centre in place, so this shift carries that centre to
        // its point on the arc.
        turn.at<double>(0, 2) += at.x - glyph.cols / 2.0;
        turn.at<double>(1, 2) += at.y - glyph.rows / 2.0;
        cv::Mat placed(seal.size(), CV_8UC1, cv::Scalar(0));
        cv::warpAffine(glyph, placed, turn, seal.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(0));
        // Taking the maximum adds the glyph without letting its empty surroundings erase the ring,
        // star or earlier characters.
        cv::max(seal, placed, seal);
    }
    const int labelHeight = static_cast<int>(radius * 0.2);
    text.SetCellSize(labelHeight / 2, labelHeight);
    const cv::Mat label = text.RenderText("演示专用章");
    if (!label.empty()) {
        const cv::Rect at(static_cast<int>(centre.x - label.cols / 2.0), static_cast<int>(centre.y + radius * 0.36),
                          label.cols, label.rows);
        // A label wider than the seal is cut to it, as a region outside the Mat would make OpenCV
        // throw.
        const cv::Rect inside = at & cv::Rect(0, 0, diameter, diameter);
        cv::Mat region = seal(inside);
        cv::max(region, label(cv::Rect(inside.tl() - at.tl(), inside.size())), region);
    }
    return seal;
}

// A small ruled table of fees, three columns by four rows.
void DrawTable(cv::Mat& page, CTextRenderer& text, cv::Rect area)
{
    static const char* const kCells[4][3] = {
        {"项目 Item", "数量 Qty", "金额 Amount"},
        {"开户手续费", "1", "¥ 10.00"},
        {"对账单打印", "3", "¥ 6.00"},
        {"合计 Total", "", "¥ 16.00"},
    };
    const cv::Scalar ink(kInk[0], kInk[1], kInk[2]);
    const int thickness = std::max(1, area.width / 500);
    // Integer division may drop up to 3 pixels, so the rules below use 4 * rowHeight rather than
    // area.height; that way the vertical lines end exactly on the last horizontal one.
    const int rowHeight = area.height / 4;
    const int columns[4] = {area.x, area.x + area.width / 2, area.x + area.width * 3 / 4, area.x + area.width};
    for (int r = 0; r <= 4; ++r)
        cv::line(page, {area.x, area.y + r * rowHeight}, {area.x + area.width, area.y + r * rowHeight}, ink,
                 thickness, cv::LINE_AA);
    for (int x : columns)
        cv::line(page, {x, area.y}, {x, area.y + 4 * rowHeight}, ink, thickness, cv::LINE_AA);
    // Text takes 9/16 of the row and starts 7/32 down, which centres it: a 40-pixel row has
    // 22-pixel text starting 8 below the rule.
    text.SetCellSize(rowHeight * 9 / 40, rowHeight * 9 / 16);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            Write(page, text, kCells[r][c], {columns[c] + rowHeight / 4, area.y + r * rowHeight + rowHeight * 7 / 32},
                  kInk);
}

}  // namespace

// Returns black bars on white without a quiet zone, so the caller must leave blank paper beside
// them. Text that cannot be encoded gives an empty Mat instead of an exception.
cv::Mat DrawCode128(const char* text, int moduleSize, int barHeight)
{
    ZXing::MultiFormatWriter writer(ZXing::BarcodeFormat::Code128);
    writer.setMargin(0);
    try {
        // Asking for width 0 yields the smallest symbol, one pixel per module.
        const ZXing::BitMatrix modules = writer.encode(std::string(text), 0, 1);
        cv::Mat bars(1, modules.width(), CV_8UC1);
        for (int x = 0; x < modules.width(); ++x)
            bars.at<uint8_t>(0, x) = modules.get(x, 0) ? 0 : 255;
        cv::Mat out;
        // Nearest-neighbour scaling by a whole factor keeps the bars sharp and their widths in
        // exact proportion.
        cv::resize(bars, out, {modules.width() * moduleSize, barHeight}, 0, 0, cv::INTER_NEAREST);
        return out;
    } catch (const std::exception&) {
        return {};
    }
}

// Works like DrawCode128, with the same missing quiet zone and the same empty result on failure,
// but scales square modules in both directions.
cv::Mat DrawQrCode(const char* text, int moduleSize)
{
    ZXing::MultiFormatWriter writer(ZXing::BarcodeFormat::QRCode);
    writer.setMargin(0);
    try {
        const ZXing::BitMatrix modules = writer.encode(std::string(text), 0, 0);
        cv::Mat cells(modules.height(), modules.width(), CV_8UC1);
        for (int y = 0; y < modules.height(); ++y)
            for (int x = 0; x < modules.width(); ++x)
                cells.at<uint8_t>(y, x) = modules.get(x, y) ? 0 : 255;
        cv::Mat out;
        cv::resize(cells, out, {modules.width() * moduleSize, modules.height() * moduleSize}, 0, 0,
                   cv::INTER_NEAREST);
        return out;
    } catch (const std::exception&) {
        return {};
    }
}

cv::Mat DrawDemoPage(int width, CTextRenderer& text)
{
    const int height = static_cast<int>(std::lround(width * 297.0 / 210.0));
    cv::Mat page(height, width, CV_8UC3, cv::Scalar(kPaper[0], kPaper[1], kPaper[2]));
    const int margin = width * 8 / 100;
    const int right = width - margin;
    // Sizes are fractions of the page width, for vertical distances too, so the layout scales as a
    // whole; at width 1000, u(0.054) is 54 pixels.
    const auto u = [width](double fraction) { return static_cast<int>(std::lround(width * fraction)); };

    // Title block and photo.
    const cv::Size photoSize(u(0.28), u(0.2));
    PastePicture(page, DrawPhoto(photoSize), {right - photoSize.width, margin});
    int y = margin;
    text.SetFace("黑体");
    text.SetCellSize(u(0.024), u(0.054));
    y += Write(page, text, "业务受理单", {margin, y}, kInk) + u(0.012);
    text.SetFace("DejaVu Sans");
    text.SetCellSize(0, u(0.026));
    y += Write(page, text, "PellCapdesk Demo Document", {margin, y}, kInk) + u(0.01);
    text.SetCellSize(0, u(0.02));
    y += Write(page, text, "Service counter form · No. PD-20260001", {margin, y}, kInk) + u(0.02);

    // Code 128 under the title, with its text beneath.
    const cv::Mat code128 = DrawCode128(kDemoCode128Text, std::max(1, u(0.55) / 123), u(0.07));
    // Starts below whichever reaches lower, the title block or the photo.
    y = std::max(y, margin + photoSize.height + u(0.03));
    if (!code128.empty()) {
        // Inverted, the black bars become full coverage and the white gaps leave the paper
        // untouched.
        cv::Mat ink = 255 - code128;
        Ink(page, ink, {margin, y}, kInk);
        y += code128.rows + u(0.006);
        text.SetCellSize(0, u(0.02));
        Write(page, text, kDemoCode128Text, {margin + (code128.cols - text.MeasureText(kDemoCode128Text).width) / 2, y},
              kInk);
        y += u(0.02) + u(0.03);
    }
    cv::line(page, {margin, y}, {right, y}, cv::Scalar(kInk[0], kInk[1], kInk[2]), std::max(1, u(0.002)), cv::LINE_AA);
    y += u(0.025);

    // Body text: Chinese paragraphs in a Song face, Latin lines in between.
    static const char* const kChinese[] = {
        "受理编号：PD-20260001　　受理日期：2026年12月18日",
        "尊敬的客户：您好！本单据用于演示文档拍摄仪的各项功能，",
        "包括自动裁切、连续拍摄、条码命名与印章颜色识别。",
        "请将文档平放在拍摄区域内，待画面稳定后即可拍摄。",
        "一、办理事项：开立账户、变更资料、打印对账单。",
        "二、所需材料：居民身份证原件及复印件一份。",
        "三、温馨提示：请妥善保管本单据，遗失请及时挂失。",
    };
    static const char* const kLatin[] = {
        "The quick brown fox jumps over the lazy dog. 0123456789",
        "Lorem ipsum dolor sit amet, consectetur adipiscing elit,",
        "sed do eiusmod tempor incididunt ut labore et dolore magna.",
    };
    const int lineHeight = u(0.03);
    text.SetFace("宋体");
    text.SetCellSize(u(0.0135), lineHeight);
    for (const char* line : kChinese)
        y += Write(page, text, line, {margin, y}, kInk) + u(0.012);
    y += u(0.012);
    text.SetFace("DejaVu Serif");
    text.SetCellSize(0, u(0.026));
    for (const char* line : kLatin)
        y += Write(page, text, line, {margin, y}, kInk) + u(0.01);
    y += u(0.02);
    // The table is written in the serif face set above, and its own cell size stays in force
    // afterwards.
    DrawTable(page, text, {margin, y, right - margin, u(0.16)});

    // QR code lower left, signature lines, seal lower right.
    const int qrModules = 25;
    const cv::Mat qr = DrawQrCode(kDemoQrText, std::max(1, u(0.2) / qrModules));
    // From here on blocks are placed upwards from the bottom margin and do not follow y, so any
    // text added above must leave them room.
    const int bottom = height - margin;
    if (!qr.empty()) {
        cv::Mat ink = 255 - qr;
        // Placed by its real height, so the code's lower edge sits on the margin however many
        // modules it has.
        Ink(page, ink, {margin, bottom - qr.rows}, kInk);
    }
    // Sets face and size again after the table; the seal's characters below use this face as well.
    text.SetFace("宋体");
    text.SetCellSize(u(0.0135), lineHeight);
    const int signX = margin + u(0.3);
    Write(page, text, "客户签名：", {signX, bottom - u(0.17)}, kInk);
    Write(page, text, "经办人：", {signX, bottom - u(0.08)}, kInk);
    cv::line(page, {signX + u(0.16), bottom - u(0.135)}, {signX + u(0.34), bottom - u(0.135)},
             cv::Scalar(kInk[0], kInk[1], kInk[2]), std::max(1, u(0.0015)), cv::LINE_AA);

    const int sealDiameter = u(0.27);
    const cv::Mat seal = DrawSeal(sealDiameter, text);
    // Inked last and not quite opaque, so print beneath shows through: at width 1000 the signature
    // line runs to x = 720 while the seal's square begins at 650.
    Ink(page, seal, {right - sealDiameter, bottom - sealDiameter - u(0.02)}, kSealRed, 0.9);
    return page;
}

}  // namespace pell
