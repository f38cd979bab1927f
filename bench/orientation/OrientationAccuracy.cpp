// Orientation accuracy and speed of KESTRA_GetImageOrientation against Tesseract's own
// orientation detection (`tesseract page.png - --psm 0`, timed as a whole process), on
// six sets side by side: rendered pages, real page pictures turned four ways (as they
// are and as a low-resolution camera sees them), and our own low-resolution, old-book
// and phone-photographed pages.
//
// Usage: orientation_accuracy [pages=48] [seed=2026] [first page=0] [page width=1000]
//                             [page height=1400] [noise level=1] [largest skew in degrees=0.75]
//                             [own pages per kind=16]
// The real pages come from PELL_REAL_PAGES or shared/testdata/real-pages beside the
// checkout; without them that set is skipped. PELL_ORIENTATION_SETS=<names,...> runs
// some sets only (rendered, real, real-small, low-res, old-book, phone); PELL_ORIENTATION_NO_TESSERACT=1
// leaves out the comparison. PELL_ORIENTATION_SEEDS=<seed,...> runs the sets once per seed (in place
// of the seed argument) and ends with each set's slowest page over all seeds.

#include "analysis/PellOCR_Win32.h"
#include "bench/orientation/HardPages.h"
#include "bench/pages/PageGenerator.h"
#include "bench/support/MedianTiming.h"

#include <QGuiApplication>
#include <QImage>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <opencv2/imgproc.hpp>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using pell::bench::Median;
using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start)
{
    // The duration is kept as a fraction of milliseconds, because whole ones would round fast
    // pages to zero.
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Tesseract's "Rotate:" (degrees the page must turn clockwise) as quarter turns, -1 if none.
int TesseractTurns(const std::filesystem::path& png)
{
    // The result goes to standard output, where the pipe reads it, and messages are discarded. The
    // quotes keep a path with spaces in one argument.
    const std::string command = "tesseract '" + png.string() + "' - --psm 0 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return -1;
    char line[256];
    int turns = -1;
    while (fgets(line, sizeof line, pipe)) {
        int degrees = 0;
        // The pattern must match from the start of a line. "Rotate: 270" gives 3, and a full
        // circle would wrap to 0.
        if (std::sscanf(line, "Rotate: %d", &degrees) == 1)
            turns = (degrees / 90) % 4;
    }
    // Closing waits for the process to end, so the caller's timing covers its whole run. When no
    // line matched, −1 is returned, which equals no expected turn and so counts as wrong.
    pclose(pipe);
    return turns;
}

// Running totals of one set, filled by Runner::Measure. `oursMs` gains one entry per page, so it
// is non-empty whenever `pages` is above zero; `theirsMs` stays empty when there is no comparison.
struct SetResult {
    explicit SetResult(std::string setName) : name(std::move(setName)) {}
    std::string name;
    int pages = 0, oursRight = 0, theirsRight = 0;
    std::vector<double> oursMs, theirsMs;
    std::string slowestPage;  // label of the page of the largest of oursMs
};

// Measures pages one at a time and prints a table row for each. It owns a temporary folder for the
// picture that Tesseract reads and decides once, at construction, whether to compare at all.
class Runner {
public:
    // The variable counts as set whatever its value, even "0", and then Tesseract is not started
    // at all. Otherwise a trial run through the shell shows whether the program can be found.
    Runner()
        : haveTesseract_(!std::getenv("PELL_ORIENTATION_NO_TESSERACT") &&
                         std::system("tesseract --version >/dev/null 2>&1") == 0)
    {
        // The process number in the name keeps runs at the same time from overwriting each other's
        // picture.
        dir_ = std::filesystem::temp_directory_path() / ("pell_orientation_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
        // The column widths must match those of the rows printed in Measure.
        std::printf("%-9s %-36s %5s %5s %9s %5s %9s\n", "set", "page", "turn", "ours", "ours ms", "tess", "tess ms");
    }
    ~Runner() { std::filesystem::remove_all(dir_); }

    bool HaveTesseract() const { return haveTesseract_; }

    // Adds one page to `set`: both programs get the same pixels, and each answer is compared with
    // `expected`, in clockwise quarter turns.
    void Measure(SetResult& set, const cv::Mat& bgr, int expected, const std::string& label)
    {
        // `rows` stays in scope through both calls that follow, so the pixel buffer is valid while
        // the orientation is computed.
        const std::vector<unsigned char> rows = pell::PaddedRows(bgr);
        KESTRA_SetImage(bgr.cols, bgr.rows, 8, 3, rows.data());
        int ours = 0;
        // The clock starts after the image has been handed over, so only the orientation call
        // itself is counted.
        const auto t0 = Clock::now();
        KESTRA_GetImageOrientation(&ours);
        set.oursMs.push_back(MsSince(t0));
        // The new time is already in the list, so the first page always becomes the slowest. On a
        // tie the later page takes its place.
        if (set.oursMs.back() >= *std::max_element(set.oursMs.begin(), set.oursMs.end()))
            set.slowestPage = label + ", turn " + std::to_string(expected);
        set.oursRight += ours == expected;
        ++set.pages;

        // Without a comparison these values are printed as they stand, −1 and 0.0, and nothing is
        // added to the set's Tesseract figures.
        int theirs = -1;
        double tessMs = 0;
        if (haveTesseract_) {
            // One file name serves for all pages; each page overwrites the last.
            const auto png = dir_ / "page.png";
            cv::Mat rgb;
            cv::cvtColor(bgr, rgb, cv::COLOR_BGR2RGB);
            // PNG is lossless, so Tesseract sees the same pixels. The file is written before the
            // clock starts, which keeps the encoding out of its time.
            QImage(rgb.data, rgb.cols, rgb.rows, int(rgb.step), QImage::Format_RGB888).save(QString::fromStdString(png));
            const auto t1 = Clock::now();
            theirs = TesseractTurns(png);
            tessMs = MsSince(t1);
            set.theirsMs.push_back(tessMs);
            set.theirsRight += theirs == expected;
        }
        // The label is cut to 36 characters so that a long name cannot push the numbers out of
        // their columns.
        std::printf("%-9s %-36s %5d %5d %9.1f %5d %9.1f%s\n", set.name.c_str(), label.substr(0, 36).c_str(), expected,
                    ours, set.oursMs.back(), theirs, tessMs, ours == expected ? "" : "  WRONG");
        // Flushing shows each row at once even when the output goes to a file or pipe, and keeps
        // finished rows if a later page ends the program.
        std::fflush(stdout);
    }

private:
    bool haveTesseract_;
    std::filesystem::path dir_;
};

bool SetWanted(const std::string& name)
{
    const char* sets = std::getenv("PELL_ORIENTATION_SETS");
    // An empty variable counts as unset, and then every set runs.
    if (!sets || !*sets)
        return true;
    // Commas around both list and name make the match exact: ",real," is not found in
    // ",real-small,". The names must therefore be listed without spaces.
    const std::string list = std::string(",") + sets + ",";
    return list.find("," + name + ",") != std::string::npos;
}

void PrintSummary(const std::vector<SetResult>& sets, bool haveTesseract)
{
    std::printf("\n%-9s %6s %11s %10s %9s %11s %14s %12s\n", "set", "pages", "ours right", "median ms", "max ms",
                "tess right", "tess median ms", "ours / tess");
    for (const SetResult& s : sets) {
        // A set can exist without pages, such as the real ones when no pictures were found.
        // Skipping it also keeps the maximum below from being taken over an empty list.
        if (s.pages == 0)
            continue;
        const double ours = Median(s.oursMs);
        const double worst = *std::max_element(s.oursMs.begin(), s.oursMs.end());
        const double theirs = Median(s.theirsMs);
        // The dashes remain in the table when there is no comparison.
        char tessRight[32] = "-", tessMs[32] = "-", ratio[32] = "-";
        if (haveTesseract) {
            std::snprintf(tessRight, sizeof tessRight, "%d/%d", s.theirsRight, s.pages);
            std::snprintf(tessMs, sizeof tessMs, "%.1f", theirs);
            // Below 1 means ours is faster: 5 ms against 200 ms gives 0.025. The test avoids a
            // division by zero.
            std::snprintf(ratio, sizeof ratio, "%.3f", theirs > 0 ? ours / theirs : 0.0);
        }
        char oursRight[32];
        // Score and total are joined first, so that "47/48" can be padded as a single column.
        std::snprintf(oursRight, sizeof oursRight, "%d/%d", s.oursRight, s.pages);
        std::printf("%-9s %6d %11s %10.1f %9.1f %11s %14s %12s\n", s.name.c_str(), s.pages, oursRight, ours, worst,
                    tessRight, tessMs, ratio);
    }
    if (!haveTesseract)
        std::printf("tesseract not installed: no comparison\n");
    for (const SetResult& s : sets)
        if (s.pages > 0)
            std::printf("slowest %-9s %8.1f ms  %s\n", s.name.c_str(),
                        *std::max_element(s.oursMs.begin(), s.oursMs.end()), s.slowestPage.c_str());
}

// Each set's slowest page over the runs of several seeds.
void PrintSlowestOverSeeds(const std::vector<std::pair<uint32_t, std::vector<SetResult>>>& runs)
{
    std::printf("\nslowest page of each set over seeds");
    for (const auto& run : runs)
        std::printf(" %u", run.first);
    std::printf("\n");
    // Names are gathered from all runs in the order first met, since a set may be missing from
    // some of them.
    std::vector<std::string> names;
    for (const auto& run : runs)
        for (const SetResult& s : run.second)
            if (s.pages > 0 && std::find(names.begin(), names.end(), s.name) == names.end())
                names.push_back(s.name);
    for (const std::string& name : names) {
        // Any measured time exceeds −1, so the first run with pages always fills `where`. Later
        // runs replace it only when strictly slower, which leaves a tie with the earlier seed.
        double worst = -1;
        std::string where;
        int right = 0, pages = 0;
        for (const auto& [seed, sets] : runs)
            for (const SetResult& s : sets) {
                // The "real" set is measured for the first seed only, so its totals cover one run
                // while the other sets add up over all seeds.
                if (s.name != name || s.pages == 0)
                    continue;
                right += s.oursRight;
                pages += s.pages;
                const double slowest = *std::max_element(s.oursMs.begin(), s.oursMs.end());
                if (slowest > worst) {
                    worst = slowest;
                    where = "seed " + std::to_string(seed) + " " + s.slowestPage;
                }
            }
        std::printf("%-9s right %4d/%-4d slowest %8.1f ms  %s\n", name.c_str(), right, pages, worst, where.c_str());
    }
}

// The seeds of PELL_ORIENTATION_SEEDS, or `fallback` alone.
std::vector<uint32_t> SeedsToRun(uint32_t fallback)
{
    std::vector<uint32_t> seeds;
    if (const char* list = std::getenv("PELL_ORIENTATION_SEEDS")) {
        const std::string text = list;
        size_t start = 0;
        while (start < text.size()) {
            // After the last comma find returns the largest size_t, which min brings down to the
            // text's length, so the last seed needs no comma behind it.
            const size_t end = std::min(text.find(',', start), text.size());
            // Empty items are passed over: "7,,9" gives 7 and 9. An item that does not start with
            // a number is read as 0.
            if (end > start)
                seeds.push_back(uint32_t(std::strtoul(text.substr(start, end - start).c_str(), nullptr, 10)));
            start = end + 1;
        }
    }
    // An unset variable, an empty one and one of commas alone all end here, so the caller always
    // has at least one seed.
    if (seeds.empty())
        seeds.push_back(fallback);
    return seeds;
}

}  // namespace

int main(int argc, char** argv)
{
    pell::RunWithOneOpenMpThread(argv);
    // Qt reads this when the application object is built, so it must be set before. The final 0
    // leaves a platform chosen by the user in place, and "offscreen" needs no display.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Qt needs this object before fonts can be used, and the page generators draw text.
    QGuiApplication app(argc, argv);
    // Zero or a negative number renders no pages, as the loop over them then never starts.
    const int pages = argc > 1 ? std::atoi(argv[1]) : 48;
    const uint32_t seed = argc > 2 ? uint32_t(std::strtoul(argv[2], nullptr, 10)) : 2026u;
    const int first = argc > 3 ? std::max(0, std::atoi(argv[3])) : 0;
    // Text that is not a number is read as 0 and then raised to the lower limit, here 100 pixels.
    const int pageWidth = argc > 4 ? std::max(100, std::atoi(argv[4])) : 1000;
    const int pageHeight = argc > 5 ? std::max(100, std::atoi(argv[5])) : 1400;
    const double noiseLevel = argc > 6 ? std::max(0.0, std::atof(argv[6])) : 1.0;
    const double maxSkew = argc > 7 ? std::max(0.0, std::atof(argv[7])) : 0.75;
    const int ownPages = argc > 8 ? std::max(0, std::atoi(argv[8])) : 16;

    Runner runner;
    // Must come before the first Measure; the matching call at the end follows the last one.
    KESTRA_Initialize();
    // The real pages are loaded once for every seed.
    const std::vector<pell::NamedPicture> real = SetWanted("real") || SetWanted("real-small")
                                                     ? pell::LoadPictures(pell::RealPagesFolder())
                                                     : std::vector<pell::NamedPicture>{};
    // The message appears only if a real set was asked for; the other sets run regardless.
    if (real.empty() && (SetWanted("real") || SetWanted("real-small")))
        std::printf("real pages: none found (set PELL_REAL_PAGES): sets skipped\n");
    // The real pages as they are do not depend on the seed: they are measured once.
    const auto runSets = [&](uint32_t seed, bool firstSeed) {
        std::vector<SetResult> sets;
        if (SetWanted("rendered")) {
            // The reference is used only until the next emplace_back, which may move the elements
            // of `sets`.
            SetResult& set = sets.emplace_back("rendered");
            // Page numbers start at `first`, so a run can be continued: first 48 with 48 pages
            // covers 48 to 95.
            for (int i = first; i < first + pages; ++i) {
                pell::PageRequest request = pell::OrientationRunPage(seed, i);
                // The page request is chosen by seed and number; size, noise and skew are then
                // replaced by the command line's values.
                request.width = pageWidth;
                request.height = pageHeight;
                request.noiseLevel = noiseLevel;
                request.maxSkewDegrees = maxSkew;
                const pell::GeneratedPage page = pell::GeneratePage(request);
                const std::string label = std::to_string(i) + " " +
                                          (request.script == pell::PageScript::Chinese ? "chinese " : "english ") +
                                          request.fontFamily.toStdString() + " " + std::to_string(request.pixelSize) + " px";
                runner.Measure(set, page.bgr, page.expectedTurns, label);
            }
        }
        // The real pages as they are, and as a low-resolution camera sees them.
        const std::pair<const char*, bool> realSets[] = {{"real", false}, {"real-small", true}};
        for (const auto& [name, small] : realSets) {
            // Unaltered pictures would give the same pixels again, so they are passed over after
            // the first seed. The small copies depend on the seed and run each time.
            if (!SetWanted(name) || (!small && !firstSeed))
                continue;
            SetResult& set = sets.emplace_back(name);
            for (const pell::NamedPicture& picture : real)
                for (int turn = 0; turn < 4; ++turn) {
                    // Ten pictures give forty rows in each set, as every picture is measured in
                    // all four turns.
                    const pell::HardPage page = small ? pell::SmallCameraCopy(picture.bgr, seed, turn, picture.name)
                                                      : pell::TurnedPage(picture.bgr, turn, picture.name);
                    runner.Measure(set, page.bgr, page.expectedTurns, page.label);
                }
        }
        const std::pair<const char*, pell::HardPageKind> own[] = {{"low-res", pell::HardPageKind::LowResolution},
                                                                  {"old-book", pell::HardPageKind::OldBook},
                                                                  {"phone", pell::HardPageKind::Phone}};
        for (const auto& [name, kind] : own) {
            if (!SetWanted(name))
                continue;
            SetResult& set = sets.emplace_back(name);
            for (int i = 0; i < ownPages; ++i) {
                // The index decides turn, font and layout, so a page count that is not a multiple
                // of four leaves some turns with fewer pages.
                const pell::HardPage page = pell::GenerateHardPage(kind, seed, i);
                runner.Measure(set, page.bgr, page.expectedTurns, std::to_string(i) + " " + page.label);
            }
        }
        return sets;
    };
    std::vector<std::pair<uint32_t, std::vector<SetResult>>> runs;
    const std::vector<uint32_t> seeds = SeedsToRun(seed);
    // The seed argument takes part only when SeedsToRun falls back to it. A seed listed twice is
    // run twice.
    for (const uint32_t runSeed : seeds) {
        if (seeds.size() > 1)
            std::printf("seed %u\n", runSeed);
        // `runs.empty()` is evaluated before the new entry goes in, so it is true for the first
        // seed alone.
        runs.emplace_back(runSeed, runSets(runSeed, runs.empty()));
        PrintSummary(runs.back().second, runner.HaveTesseract());
        std::printf("\n");
    }
    KESTRA_UnInitialize();
    // With a single seed the summary already names the slowest pages, so this table would repeat
    // it.
    if (runs.size() > 1)
        PrintSlowestOverSeeds(runs);
    // The exit code does not reflect the scores; wrong answers show only in the printed tables.
    return 0;
}
