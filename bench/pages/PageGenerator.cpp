/*
 * Draws pages of random English or Chinese text and returns each with its lines and the turns that
 * make it upright. One generator seeded from the request first chooses the text and then the scan
 * defects, so the order of the draws is part of what a seed means. The drawn canvas is converted
 * to BGR, optionally degraded, and turned last. Helpers choose the settings of a numbered page,
 * lay out rows for the analysis library and restart a program with a thread limit.
 */
#include "bench/pages/PageGenerator.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QStringList>

#include <opencv2/imgproc.hpp>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <random>

namespace pell {
namespace {

// Words are drawn by position, so adding, removing or moving an entry changes the text a given
// seed produces.
const char* const kEnglishWords[] = {
    "invoice", "number", "date", "customer", "account", "balance", "payment", "total", "amount", "branch",
    "service", "counter", "receipt", "office", "document", "signature", "address", "telephone", "reference",
    "transfer", "deposit", "withdrawal", "statement", "period", "interest", "rate", "charge", "tax", "net",
    "the", "of", "and", "to", "in", "is", "for", "on", "with", "by", "this", "that", "from", "are", "be",
    "please", "keep", "copy", "records", "issued", "valid", "until", "class", "student", "teacher", "school",
    "report", "result", "page", "second", "first", "name", "card", "bank", "paper", "quality", "camera",
};

// Common characters of everyday Chinese office text.
const char* const kChineseText =
    "中华人民共和国居民身份证银行柜台业务办理须知客户姓名地址电话号码日期金额合计人民币元角分收据发票编号"
    "单位盖章有效期限请妥善保管本凭证如有疑问请联系工作人员学校教师学生班级课程成绩报告通知会议时间地点"
    "服务窗口营业网点存款取款转账汇款利率账户余额明细查询打印复印扫描文件资料档案管理部门负责人审核签字"
    "今天天气很好我们一起去图书馆看书学习知识改变命运努力工作认真生活社会经济发展科学技术进步国家安全";

// The remainder of a negative number is negative in C++, hence the added 4: -1 becomes 3, and 5
// becomes 1.
int Turns(int k)
{
    return ((k % 4) + 4) % 4;
}

// Adds random words or characters until the next one would pass maxWidth. The one that doesn't fit
// is dropped, though its draws are spent, and the line is empty if even the first is too wide.
QString RandomLine(std::mt19937& rng, PageScript script, const QFontMetrics& metrics, int maxWidth)
{
    QString line;
    if (script == PageScript::English) {
        std::uniform_int_distribution<size_t> pick(0, std::size(kEnglishWords) - 1);
        for (;;) {
            QString word = QString::fromLatin1(kEnglishWords[pick(rng)]);
            if (rng() % 5 == 0)
                word[0] = word[0].toUpper();
            const QString next = line.isEmpty() ? word : line + ' ' + word;
            if (metrics.horizontalAdvance(next) > maxWidth)
                return line;
            line = next;
        }
    }
    // Each character of this text is a single UTF-16 unit, so picking a unit picks a whole
    // character.
    static const QString chinese = QString::fromUtf8(kChineseText);
    std::uniform_int_distribution<qsizetype> pick(0, chinese.size() - 1);
    for (;;) {
        const QString next = line + chinese[pick(rng)];
        if (metrics.horizontalAdvance(next) > maxWidth)
            return line;
        line = next;
    }
}

// Works in floating point throughout, so values are rounded and clipped once, at the end. The
// angle is drawn even when the largest skew is 0, so changing that limit leaves the later draws
// the same.
void AddScanDefects(cv::Mat& bgr, std::mt19937& rng, double maxSkewDegrees, double level)
{
    // Uneven light: a soft gradient across the page.
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // At level 1 each slope lies within 0.075 either way, so the light factor runs from 0.75 to
    // 1.05 around a base of 0.9.
    const double gx = 0.15 * level * (unit(rng) - 0.5), gy = 0.15 * level * (unit(rng) - 0.5);
    cv::Mat light(bgr.size(), CV_32FC1);
    for (int y = 0; y < bgr.rows; ++y)
        for (int x = 0; x < bgr.cols; ++x)
            light.at<float>(y, x) = float(1.0 - 0.1 * level + gx * x / bgr.cols + gy * y / bgr.rows);
    cv::Mat f;
    bgr.convertTo(f, CV_32FC3);
    std::vector<cv::Mat> ch;
    cv::split(f, ch);
    for (cv::Mat& c : ch)
        c = c.mul(light);
    cv::merge(ch, f);

    // Slight skew, as a page laid by hand.
    const double angle = (unit(rng) - 0.5) * 2.0 * maxSkewDegrees;
    const cv::Mat turn = cv::getRotationMatrix2D(cv::Point2f(bgr.cols / 2.0f, bgr.rows / 2.0f), angle, 1.0);
    // Repeating the edge pixels fills the corners the rotation uncovers with paper colour instead
    // of black.
    cv::warpAffine(f, f, turn, f.size(), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    // The blur comes before the noise, so the grain stays sharp; level doesn't scale it.
    cv::GaussianBlur(f, f, cv::Size(3, 3), 0.6 + unit(rng) * 0.4);

    // Sensor noise from the page's own seed (cv::randn would draw from OpenCV's
    // process-wide generator, so a page would depend on the pages made before it).
    cv::Mat noise(f.size(), CV_32FC3);
    // Between 6 and 12 grey levels at level 1, and between 3 and 6 at level 0.5.
    const double sigma = level * (6.0 + unit(rng) * 6.0);
    cv::RNG noiseRng(uint64_t(rng()) << 32 | rng());
    noiseRng.fill(noise, cv::RNG::NORMAL, 0.0, sigma);
    f += noise;
    f.convertTo(bgr, CV_8UC3);
}

}  // namespace

// Callers pick a font by index modulo the list size, so the order and length of this list decide
// which page gets which font.
std::vector<QString> ChineseFontFamilies()
{
    return {"WenQuanYi Micro Hei", "WenQuanYi Zen Hei", "AR PL UMing CN"};
}

std::vector<QString> EnglishFontFamilies()
{
    return {"DejaVu Sans", "DejaVu Serif", "Liberation Serif", "Liberation Sans"};
}

cv::Mat BgrFromQImage(const QImage& image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    // The view borrows the memory of rgb and is only read. The conversion below writes to a matrix
    // of its own, which can outlive both.
    const cv::Mat view(rgb.height(), rgb.width(), CV_8UC3, const_cast<uchar*>(rgb.constBits()),
                       size_t(rgb.bytesPerLine()));
    cv::Mat bgr;
    cv::cvtColor(view, bgr, cv::COLOR_RGB2BGR);
    return bgr;
}

// The restarted program finds the variable set and returns at the first check, so it restarts only
// once. If execv fails, the call returns and the program carries on without the restart.
void RunWithOneOpenMpThread(char** argv)
{
    if (std::getenv("OMP_THREAD_LIMIT"))
        return;
    setenv("OMP_THREAD_LIMIT", "1", 1);
    execv("/proc/self/exe", argv);
}

std::vector<unsigned char> PaddedRows(const cv::Mat& picture)
{
    const size_t rowBytes = picture.cols * picture.elemSize();
    // Rounds up to a multiple of 4: 10 pixels of 3 bytes make 30, padded to 32.
    const size_t padded = (rowBytes + 3) / 4 * 4;
    std::vector<unsigned char> rows(padded * picture.rows, 0);
    for (int y = 0; y < picture.rows; ++y)
        std::memcpy(rows.data() + padded * y, picture.ptr(y), rowBytes);
    return rows;
}

// Index 13 from seed 2026 gives seed 104973, English, the second font, 24 pixels and one turn. The
// index must not be negative, as it selects array entries.
PageRequest OrientationRunPage(uint32_t seed, int index)
{
    const int sizes[] = {24, 30, 40};
    PageRequest request;
    request.seed = seed + uint32_t(index) * 7919u;
    request.script = (index / 4) % 2 == 0 ? PageScript::Chinese : PageScript::English;
    const std::vector<QString> fonts =
        request.script == PageScript::Chinese ? ChineseFontFamilies() : EnglishFontFamilies();
    request.fontFamily = fonts[size_t(index / 8) % fonts.size()];
    request.pixelSize = sizes[(index / 2) % 3];
    request.quarterTurnsCcw = index % 4;
    return request;
}

GeneratedPage GeneratePage(const PageRequest& request)
{
    std::mt19937 rng(request.seed);
    QImage canvas(request.width, request.height, QImage::Format_RGB888);
    canvas.fill(QColor(246, 244, 238));

    QFont font(request.fontFamily);
    font.setPixelSize(request.pixelSize);
    const QFontMetrics metrics(font);
    GeneratedPage page;
    {
        // The inner block ends the painter before the canvas is read below.
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(font);
        painter.setPen(QColor(25, 25, 30));
        const int margin = request.width / 12;
        const int lineStep = metrics.height() * 3 / 2;
        std::uniform_int_distribution<int> shortLine(0, 3);
        // y is the baseline: adding the ascent puts the top of the first line at the margin, and
        // the descent check keeps the last line clear of the bottom one.
        for (int y = margin + metrics.ascent(); y + metrics.descent() < request.height - margin; y += lineStep) {
            int maxWidth = request.width - 2 * margin;
            // About one line in four is cut to two thirds, like the end of a paragraph: at width
            // 1000, 556 pixels instead of 834.
            if (shortLine(rng) == 0)
                maxWidth = maxWidth * 2 / 3;
            const QString line = RandomLine(rng, request.script, metrics, maxWidth);
            painter.drawText(margin, y, line);
            page.lines.push_back(line);
        }
    }

    cv::Mat bgr = BgrFromQImage(canvas);
    // With noise off the skew is left out too. The text is the same either way, since its draws
    // are already done.
    if (request.noise)
        AddScanDefects(bgr, rng, request.maxSkewDegrees, request.noiseLevel);
    const int ccw = Turns(request.quarterTurnsCcw);
    if (ccw == 1)
        cv::rotate(bgr, bgr, cv::ROTATE_90_COUNTERCLOCKWISE);
    else if (ccw == 2)
        cv::rotate(bgr, bgr, cv::ROTATE_180);
    else if (ccw == 3)
        cv::rotate(bgr, bgr, cv::ROTATE_90_CLOCKWISE);
    page.bgr = bgr;
    // A page turned counter-clockwise n times needs n clockwise turns to stand upright, so the
    // count serves unchanged.
    page.expectedTurns = ccw;
    return page;
}

}  // namespace pell
