// Accuracy of the card SDK on generated cards: renders random cards (front and back
// alternately) on the shipped backgrounds and reads each through libUnisDll32.so
// exactly as the ID card tool does, in three forms side by side:
//   photo    the card photographed onto a desk;
//   capture  that photograph as the capture program saves it with automatic crop on
//            (brought to 2592 × 1944, cut out by the document detector, straightened);
//   margin   the flat card cut out with −2 … 3 % of desk around it, 1100 … 1850 pixels
//            wide, upside down one time in four;
// and beside them a second set made independently of the first: other identities
// (rare characters, minority names, long addresses), another drawing of the card
// (its own background, faces, address lines of a fixed length) and hand-held photographs
// (slant, glare, shadow, shake, JPEG compression):
//   set 2    those photographs;
//   set 3    the same kind of photographs of identities drawn from other names, places
//            and streets, in other faces, weights and widths, with other seeds.
// Prints how many fields came back exactly right in each form, every name and address
// that did not, and the proportions of the cut-outs.
// Usage: card_accuracy [cards=100] [seed=1] [folder to keep the pictures in]

#include "bench/cardgen/CardCutOut.h"
#include "bench/cardgen/CardPhotograph.h"
#include "bench/cardgen/CardRenderer.h"
#include "bench/cardgen/HandHeldPhoto.h"
#include "bench/cardgen/RandomCard.h"
#include "bench/cardgen/VariedCard.h"
#include "bench/cardgen/VariedRenderer.h"
#include "cardtool/core/CardRecordDecoder.h"
#include "cardtool/core/CardSdk.h"
#include "platform/matfile/MatFile.h"

#include <QGuiApplication>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Counts one field in one form: how many pictures were compared and how many agreed exactly.
struct Tally {
    int total = 0, right = 0;
    void Add(bool ok)
    {
        ++total;
        right += ok ? 1 : 0;
    }
    // An empty tally gives 0 rather than dividing by zero, so a row without readings misses a goal
    // above 0. For 47 right of 50 it gives 94.0.
    double Percent() const { return total ? 100.0 * right / total : 0; }
};

// Results of one form over the whole run. The side is tallied for both faces, the fields from id
// to address only for fronts, authority and validity only for backs: 100 cards give totals of 100,
// 50 and 50.
struct FormTally {
    Tally side, id, name, sex, nation, birth, address, authority, validity;
    double seconds = 0;
    int read = 0;
};

constexpr std::array<const char*, 5> kForms = {"photo", "capture", "margin", "set 2", "set 3"};

void PrintRow(const char* what, const std::array<FormTally, 5>& forms, Tally FormTally::*field, double goal)
{
    std::printf("%-18s", what);
    bool met = true;
    for (const FormTally& f : forms) {
        const Tally& t = f.*field;
        std::printf("  %4d / %-4d %5.1f %%", t.right, t.total, t.Percent());
        met = met && t.Percent() >= goal;
    }
    if (goal > 0)
        std::printf("   (goal %.0f %%: %s)", goal, met ? "met" : "NOT met");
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
    pell::cardgen::CVariedCard varied(seed + 7919);
    pell::cardgen::CVariedCard third(seed + 104729, pell::cardgen::IdentitySet::Third);
    pell::cardgen::CCardRenderer renderer(tool / "img");
    std::array<FormTally, 5> forms;
    std::vector<double> aspects;  // long side / short side of the capture cut-outs
    int noCut = 0;
    for (int i = 0; i < count; ++i) {
        const pell::cardgen::CardIdentity c = random.Next();
        const bool front = i % 2 == 0;
        const cv::Mat card = renderer.Render(c, front, random.Rng());
        if (card.empty()) {
            std::fprintf(stderr, "backgrounds missing in %s\n", (tool / "img").c_str());
            return 1;
        }
        const cv::Mat photo = pell::cardgen::Photograph(card, random.Rng());
        const cv::Mat captured = pell::cardgen::CutOutLikeCapture(photo, cv::Size(2592, 1944));
        const pell::cardgen::CutOutOptions cutOptions = pell::cardgen::RandomCutOut(random.Rng());
        const std::array<cv::Mat, 3> pictures = {photo, captured,
                                                 pell::cardgen::CutOutWithMargin(card, random.Rng(), cutOptions)};
        if (captured.empty())
            ++noCut;
        else
            aspects.push_back(double(std::max(captured.cols, captured.rows)) / std::min(captured.cols, captured.rows));

        const pell::cardgen::CardIdentity c2 = varied.Next();
        const pell::cardgen::HandHeldShot shot =
            pell::cardgen::HandHeldPhoto(pell::cardgen::RenderVariedCard(c2, front, varied.Rng()), varied.Rng());
        const pell::cardgen::CardIdentity c3 = third.Next();
        const pell::cardgen::HandHeldShot shot3 = pell::cardgen::HandHeldPhoto(
            pell::cardgen::RenderVariedCard(c3, front, third.Rng(), pell::cardgen::CardFaces::Other), third.Rng());
        const std::array<const cv::Mat*, 5> formPictures = {&pictures[0], &pictures[1], &pictures[2], &shot.picture,
                                                            &shot3.picture};

        for (size_t f = 0; f < kForms.size(); ++f) {
            FormTally& t = forms[f];
            const pell::cardgen::CardIdentity& id = f == 4 ? c3 : f == 3 ? c2 : c;
            const cv::Mat& picture = *formPictures[f];
            const std::filesystem::path file =
                work / ("card" + std::to_string(i) + (f ? std::string("_") + (f == 4 ? "set3" : f == 3 ? "set2" : kForms[f]) : "") + ".jpg");
            if (!picture.empty())
                pell::WriteJpegFile(file, picture, f == 4 ? shot3.jpegQuality : f == 3 ? shot.jpegQuality : 92);
            std::vector<char> record(pell::cardsdk::kRecordBytes, 0);
            const auto start = std::chrono::steady_clock::now();
            const int ok =
                picture.empty() ? 0 : sdk.RecogniseAll(file.string(), record.data(), (work / "headPic.bmp").string());
            t.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            ++t.read;
            pell::cardtool::CardData read;
            if (ok == 1)
                pell::cardtool::DecodeCardRecord(record.data(), read);
            t.side.Add(ok == 1 && read.front == front);
            if (front) {
                t.id.Add(ok == 1 && read.idNumber == id.idNumber);
                t.name.Add(ok == 1 && read.name == id.name);
                t.sex.Add(ok == 1 && read.sex == id.sex);
                t.nation.Add(ok == 1 && read.nation == id.nation);
                t.birth.Add(ok == 1 && read.year == std::to_string(id.birthYear) &&
                            read.month == std::to_string(id.birthMonth) && read.day == std::to_string(id.birthDay));
                t.address.Add(ok == 1 && read.address == id.address);
                if (ok != 1 || read.idNumber != id.idNumber || read.name != id.name)
                    std::printf("card %3d %-7s front: id %s → %s, name %s → %s\n", i, kForms[f], id.idNumber.c_str(),
                                read.idNumber.c_str(), id.name.c_str(), read.name.c_str());
                if (ok == 1 && read.address != id.address)
                    std::printf("card %3d %-7s front: address %s → %s\n", i, kForms[f], id.address.c_str(),
                                read.address.c_str());
            } else {
                t.authority.Add(ok == 1 && read.authority == id.authority);
                t.validity.Add(ok == 1 && read.validity == id.validFrom + "--" + id.validTo);
                if (ok != 1)
                    std::printf("card %3d %-7s back: not read\n", i, kForms[f]);
                else if (read.authority != id.authority)
                    std::printf("card %3d %-7s back: authority %s → %s\n", i, kForms[f], id.authority.c_str(),
                                read.authority.c_str());
            }
            if (ok == 1 && read.front != front)
                std::printf("card %3d %-7s: side read as %s\n", i, kForms[f], read.front ? "front" : "back");
            if (!keep)
                std::filesystem::remove(file);
        }
    }
    if (!keep)
        std::filesystem::remove_all(work);

    std::printf("\n%d generated cards, seed %u; seconds per card:", count, seed);
    for (size_t f = 0; f < kForms.size(); ++f)
        std::printf(" %s %.2f", kForms[f], forms[f].read ? forms[f].seconds / forms[f].read : 0);
    std::printf("\n");
    if (!aspects.empty()) {
        std::sort(aspects.begin(), aspects.end());
        std::printf("capture cut-outs: %zu made, %d photographs without a document; long : short side %.3f … %.3f "
                    "(median %.3f; the card is 1.585)\n",
                    aspects.size(), noCut, aspects.front(), aspects.back(), aspects[aspects.size() / 2]);
    }
    std::printf("\n%-18s", "");
    for (const char* f : kForms)
        std::printf("  %-20s", f);
    std::printf("\n");
    PrintRow("side decided", forms, &FormTally::side, 99);
    PrintRow("ID number", forms, &FormTally::id, 95);
    PrintRow("name", forms, &FormTally::name, 90);
    PrintRow("sex", forms, &FormTally::sex, 0);
    PrintRow("nationality", forms, &FormTally::nation, 0);
    PrintRow("birth date", forms, &FormTally::birth, 0);
    PrintRow("address", forms, &FormTally::address, 0);
    PrintRow("issuing authority", forms, &FormTally::authority, 0);
    PrintRow("validity", forms, &FormTally::validity, 0);
    return 0;
}
