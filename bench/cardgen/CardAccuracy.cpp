// Accuracy of the card SDK on generated card photographs: renders random cards
// (front and back alternately) on the shipped backgrounds, photographs them onto a
// desk, reads each through libUnisDll32.so exactly as the ID card tool does, and
// prints how many fields came back exactly right.
// Usage: card_accuracy [cards=100] [seed=1] [folder to keep the photos in]

#include "bench/cardgen/CardPhotograph.h"
#include "bench/cardgen/CardRenderer.h"
#include "bench/cardgen/RandomCard.h"
#include "cardtool/core/CardRecordDecoder.h"
#include "cardtool/core/CardSdk.h"
#include "platform/matio/MatFile.h"

#include <QGuiApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct Tally {
    int total = 0, right = 0;
    void Add(bool ok)
    {
        ++total;
        right += ok ? 1 : 0;
    }
    double Percent() const { return total ? 100.0 * right / total : 0; }
};

void Print(const char* what, const Tally& t, double goal)
{
    std::printf("%-22s %4d / %-4d %6.1f %%", what, t.right, t.total, t.Percent());
    if (goal > 0)
        std::printf("   (goal %.0f %%: %s)", goal, t.Percent() >= goal ? "met" : "NOT met");
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::atoi(argv[1]) : 100;
    const unsigned seed = argc > 2 ? unsigned(std::strtoul(argv[2], nullptr, 10)) : 1u;
    const bool keep = argc > 3;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const std::filesystem::path install = PELL_INSTALL_DIR;
    const std::filesystem::path tool = install / "Cradix";
    pell::cardtool::CUnisSdk sdk(pell::cardtool::CUnisSdk::LibraryPath(tool));
    if (!sdk.IsLoaded() || sdk.InitSDK() != 1) {
        std::fprintf(stderr, "card SDK not usable: %s\n", pell::cardtool::CUnisSdk::LibraryPath(tool).c_str());
        return 1;
    }
    const std::filesystem::path work =
        keep ? std::filesystem::path(argv[3]) : std::filesystem::temp_directory_path() / ("card_accuracy_" + std::to_string(::getpid()));
    std::filesystem::create_directories(work);

    pell::cardgen::CRandomCard random(seed);
    pell::cardgen::CCardRenderer renderer(tool / "img");
    Tally side, id, name, sex, nation, birth, address, authority, validity;
    double seconds = 0;
    for (int i = 0; i < count; ++i) {
        const pell::cardgen::CardIdentity c = random.Next();
        const bool front = i % 2 == 0;
        const cv::Mat card = renderer.Render(c, front, random.Rng());
        if (card.empty()) {
            std::fprintf(stderr, "backgrounds missing in %s\n", (tool / "img").c_str());
            return 1;
        }
        const std::filesystem::path photo = work / ("card" + std::to_string(i) + ".jpg");
        pell::WriteJpegFile(photo, pell::cardgen::Photograph(card, random.Rng()), 92);

        std::vector<char> record(pell::cardsdk::kRecordBytes, 0);
        const auto start = std::chrono::steady_clock::now();
        const int ok = sdk.RecogniseAll(photo.string(), record.data(), (work / "headPic.bmp").string());
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        pell::cardtool::CardData read;
        if (ok == 1)
            pell::cardtool::DecodeCardRecord(record.data(), read);
        side.Add(ok == 1 && read.front == front);
        if (front) {
            id.Add(ok == 1 && read.idNumber == c.idNumber);
            name.Add(ok == 1 && read.name == c.name);
            sex.Add(ok == 1 && read.sex == c.sex);
            nation.Add(ok == 1 && read.nation == c.nation);
            birth.Add(ok == 1 && read.year == std::to_string(c.birthYear) && read.month == std::to_string(c.birthMonth) &&
                      read.day == std::to_string(c.birthDay));
            address.Add(ok == 1 && read.address == c.address);
            if (read.idNumber != c.idNumber || read.name != c.name)
                std::printf("card %3d front: id %s → %s, name %s → %s\n", i, c.idNumber.c_str(), read.idNumber.c_str(),
                            c.name.c_str(), read.name.c_str());
        } else {
            authority.Add(ok == 1 && read.authority == c.authority);
            validity.Add(ok == 1 && read.validity == c.validFrom + "--" + c.validTo);
        }
        if (read.front != front)
            std::printf("card %3d: side read as %s\n", i, read.front ? "front" : "back");
        if (!keep)
            std::filesystem::remove(photo);
    }
    if (!keep)
        std::filesystem::remove_all(work);

    std::printf("\n%d generated cards, seed %u, %.2f s per card\n", count, seed, count ? seconds / count : 0);
    Print("side decided", side, 99);
    Print("ID number", id, 95);
    Print("name", name, 90);
    Print("sex", sex, 0);
    Print("nationality", nation, 0);
    Print("birth date", birth, 0);
    Print("address", address, 0);
    Print("issuing authority", authority, 0);
    Print("validity", validity, 0);
    return 0;
}
