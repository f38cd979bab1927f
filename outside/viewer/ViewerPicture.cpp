/*
 * Reads a whole file into memory, chooses a decoder from its content and returns a 24-bit picture
 * or an error text. A PDF takes a detour: an external program writes its first page as a PNG into
 * a scratch folder, which is removed once the page is loaded. A non-empty error goes with an empty
 * picture, so callers need to test only the error.
 */
#include "outside/viewer/ViewerPicture.h"

#include "platform/picture/Codecs.h"
#include "platform/shell/ProcessLauncher.h"

#include <algorithm>
#include <csignal>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <sys/wait.h>
#include <vector>

namespace pell::viewer {

namespace fs = std::filesystem;

namespace {

constexpr int kPdfDpi = 110;
// A page that takes longer than this to render is given up.
constexpr auto kRenderTimeout = std::chrono::seconds(30);

// A fresh folder that is removed with its content.
class ScratchFolder {
public:
    ScratchFolder()
    {
        std::error_code ec;
        std::string pattern = (fs::temp_directory_path(ec) / "pellview-XXXXXX").string();
        // mkdtemp replaces the X characters in place. On failure path_ stays empty, which the
        // destructor and the caller both test.
        if (mkdtemp(pattern.data()))
            path_ = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code ec;
        if (!path_.empty())
            fs::remove_all(path_, ec);
    }
    // A copy would remove the folder while the other object still uses it.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

bool ReadBytes(const std::string& path, std::vector<uint8_t>& bytes)
{
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        return false;
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool IsPdf(const std::vector<uint8_t>& bytes)
{
    static const char magic[] = "%PDF-";
    // The size test comes first so that a shorter file is not read past its end.
    return bytes.size() >= 5 && std::equal(magic, magic + 5, bytes.begin());
}

}  // namespace

CPicture RenderPdfFirstPage(const std::string& path, int dpi, std::string& error)
{
    ScratchFolder scratch;
    if (scratch.Path().empty()) {
        error = "no temporary folder";
        return {};
    }
    // A name that starts with "-" must not be read as an option.
    const std::string input = !path.empty() && path[0] == '-' ? "./" + path : path;
    // With -singlefile pdftoppm adds only ".png" to this prefix and no page number.
    const std::string prefix = scratch.Path() + "/page";
    // The callback holds its own share of the promise, so the promise outlives this function if
    // need be.
    auto done = std::make_shared<std::promise<int>>();
    std::future<int> status = done->get_future();
    const int pid = StartProgram("pdftoppm",
                                 {"-f", "1", "-l", "1", "-r", std::to_string(dpi), "-png", "-singlefile", input, prefix},
                                 [done](int s) { done->set_value(s); });
    if (pid < 0) {
        error = "pdftoppm is not installed";
        return {};
    }
    if (status.wait_for(kRenderTimeout) != std::future_status::ready) {
        ::kill(pid, SIGKILL);
        // Waits until the killed program's end is reported, so that the scratch folder is not
        // removed under a program still writing to it.
        status.wait();
        error = "the PDF page took too long to render";
        return {};
    }
    const int s = status.get();
    CPicture page;
    if (!WIFEXITED(s) || WEXITSTATUS(s) != 0 || !page.Load(prefix + ".png")) {
        error = "the PDF page could not be rendered";
        return {};
    }
    return page;
}

ViewerPicture OpenForViewing(const std::string& path, int page)
{
    ViewerPicture v;
    std::vector<uint8_t> bytes;
    if (!ReadBytes(path, bytes)) {
        v.Error = "cannot read the file";
        return v;
    }
    if (IsPdf(bytes)) {
        v.Pages = 1;
        v.Picture = RenderPdfFirstPage(path, kPdfDpi, v.Error);
    } else if (DetectPictureFormat(bytes.data(), bytes.size()) == PictureFormat::Tif) {
        v.Pages = CountTiffPages(bytes.data(), bytes.size());
        // With 3 pages, page 7 becomes 2. The inner max keeps the upper bound at 0 when no pages
        // were counted, since clamp needs ordered bounds.
        v.Page = std::clamp(page, 0, std::max(0, v.Pages - 1));
        if (!DecodeTiffPage(bytes.data(), bytes.size(), v.Page, v.Picture))
            v.Error = "not a readable TIFF page";
    } else {
        v.Pages = 1;
        if (!v.Picture.Decode(bytes.data(), bytes.size()))
            v.Error = "not a picture this viewer can read";
    }
    if (v.Error.empty() && v.Picture.GetBpp() != 24 && !v.Picture.IncreaseBpp(24))
        v.Error = "the picture's colours cannot be shown";
    // Drops a partly decoded picture, but Page and Pages stay set, so the user can still page past
    // a bad TIFF page.
    if (!v.Error.empty())
        v.Picture = CPicture();
    return v;
}

}  // namespace pell::viewer
