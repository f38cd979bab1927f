// Time of the first card read in a process, as the card tool meets it: it reads one
// card a run, so everything the library prepares on first use is paid by every card.
// Prints the time of InitSDK and of the first and second RecogniseAll; run it with an
// empty cache folder (XDG_CACHE_HOME) and again with the one the first run filled to
// see what the kept glyph templates save (bench/cardgen/first_card.sh does both).
// Usage: first_card_time [seed=1]

#include "bench/cardgen/CardPhotograph.h"
#include "bench/cardgen/CardRenderer.h"
#include "bench/cardgen/RandomCard.h"
#include "cardtool/core/CardSdk.h"
#include "outside/cardsdk/UnisDll32.h"
#include "platform/matfile/MatFile.h"

#include <QGuiApplication>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

template <typename Call>
double Milliseconds(Call&& call, int& result)
{
    const auto start = std::chrono::steady_clock::now();
    result = call();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv)
{
    const unsigned seed = argc > 1 ? unsigned(std::strtoul(argv[1], nullptr, 10)) : 1u;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const std::filesystem::path tool = std::filesystem::path(PELL_INSTALL_DIR) / "Cradix";
    const std::filesystem::path work =
        std::filesystem::temp_directory_path() / ("first_card_" + std::to_string(::getpid()));
    std::filesystem::create_directories(work);
    pell::cardgen::CRandomCard random(seed);
    pell::cardgen::CCardRenderer renderer(tool / "img");
    const cv::Mat card = renderer.Render(random.Next(), true, random.Rng());
    const std::filesystem::path picture = work / "card.jpg";
    if (card.empty() || !pell::WriteJpegFile(picture, pell::cardgen::Photograph(card, random.Rng()))) {
        std::fprintf(stderr, "cannot make a card picture (backgrounds in %s)\n", (tool / "img").c_str());
        return 1;
    }

    pell::cardtool::CUnisSdk sdk(pell::cardtool::CUnisSdk::LibraryPath(tool));
    if (!sdk.IsLoaded()) {
        std::fprintf(stderr, "card SDK not found: %s\n", pell::cardtool::CUnisSdk::LibraryPath(tool).c_str());
        return 1;
    }
    std::vector<char> record(pell::cardsdk::kRecordBytes, 0);
    const std::string portrait = (work / "headPic.bmp").string();
    int init = 0, first = 0, second = 0;
    const double initMs = Milliseconds([&] { return sdk.InitSDK(); }, init);
    const double firstMs = Milliseconds([&] { return sdk.RecogniseAll(picture.string(), record.data(), portrait); }, first);
    const double secondMs = Milliseconds([&] { return sdk.RecogniseAll(picture.string(), record.data(), portrait); }, second);
    std::filesystem::remove_all(work);
    std::printf("InitSDK %.0f ms, first card %.0f ms, second card %.0f ms%s\n", initMs, firstMs, secondMs,
                init == 1 && first == 1 && second == 1 ? "" : "  (a call failed)");
    return init == 1 && first == 1 && second == 1 ? 0 : 1;
}
