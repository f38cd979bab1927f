// merge-pdf, merge-tiff, barcodes and orientation: commands on picture files.

#include "analysis/PellOCR_Win32.h"
#include "capture/headless/Commands.h"
#include "capture/image/barcode/BarcodeReading.h"
#include "capture/image/merge/MultiPageDocuments.h"
#include "capture/image/orientation/TextOrientationStep.h"
#include "capture/image/orientation/analysis/PellOcrOrientation.h"
#include "platform/picture/Picture.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace pell {
namespace {

namespace fs = std::filesystem;

bool LoadPicture(const std::string& file, CPicture& picture)
{
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        ReportError("cannot read " + file + ": no such file");
        return false;
    }
    if (!picture.Load(file)) {
        ReportError("cannot read picture " + file);
        return false;
    }
    return true;
}

bool IsJpegFile(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    unsigned char magic[3] = {};
    return in.read(reinterpret_cast<char*>(magic), 3) && magic[0] == 0xFF && magic[1] == 0xD8 && magic[2] == 0xFF;
}

// A folder of working copies, removed with its content at the end.
class CScratchFolder {
public:
    CScratchFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "pellcapdesk-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            path_ = pattern;
    }
    ~CScratchFolder()
    {
        std::error_code ec;
        if (!path_.empty())
            fs::remove_all(path_, ec);
    }
    CScratchFolder(const CScratchFolder&) = delete;
    CScratchFolder& operator=(const CScratchFolder&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// The output must be creatable: its folder exists and it is not a folder itself.
bool CheckOutput(const std::string& output)
{
    std::error_code ec;
    const fs::path out(output);
    const fs::path parent = out.has_parent_path() ? out.parent_path() : fs::path(".");
    if (!fs::is_directory(parent, ec)) {
        ReportError("cannot write " + output + ": " + parent.string() + " is not a folder");
        return false;
    }
    if (fs::is_directory(out, ec)) {
        ReportError("cannot write " + output + ": it is a folder");
        return false;
    }
    return true;
}

}  // namespace

void ReportError(const std::string& text)
{
    std::string line = text;
    for (char& c : line)
        if (c == '\n' || c == '\r')
            c = ' ';
    std::fprintf(stderr, "pellcapdesk: %s\n", line.c_str());
}

int RunMergePdf(const HeadlessOptions& options)
{
    if (!CheckOutput(options.output))
        return 1;
    // The PDF writer takes JPEG pages and removes them once placed, so it works on
    // copies: JPEG files byte for byte, other pictures encoded as JPEG.
    CScratchFolder scratch;
    if (scratch.Path().empty()) {
        ReportError("cannot create a temporary folder");
        return 1;
    }
    std::vector<std::string> pages;
    for (size_t i = 0; i < options.files.size(); ++i) {
        const std::string& file = options.files[i];
        CPicture picture;
        if (!LoadPicture(file, picture))
            return 1;
        const std::string page = scratch.Path() + "/p" + std::to_string(i) + ".jpg";
        std::error_code ec;
        bool copied = false;
        if (IsJpegFile(file))
            copied = fs::copy_file(file, page, ec);
        else
            copied = (picture.GetBpp() == 24 || picture.IncreaseBpp(24)) && picture.Save(page, PictureFormat::Jpg);
        if (!copied) {
            ReportError("cannot prepare " + file + " as a PDF page");
            return 1;
        }
        pages.push_back(page);
    }
    const std::string written = WriteMultiPagePdf(pages, options.output);
    if (written.empty()) {
        ReportError("cannot write " + options.output);
        return 1;
    }
    std::cout << written << std::endl;
    return 0;
}

int RunMergeTiff(const HeadlessOptions& options)
{
    if (!CheckOutput(options.output))
        return 1;
    // The TIFF writer skips files it cannot load; here every input must be a page.
    for (const std::string& file : options.files) {
        CPicture picture;
        if (!LoadPicture(file, picture))
            return 1;
    }
    const std::string written = WriteMultiPageTiff(options.files, options.output);
    if (written.empty()) {
        ReportError("cannot write " + options.output);
        return 1;
    }
    std::cout << written << std::endl;
    return 0;
}

int RunBarcodes(const HeadlessOptions& options)
{
    CPicture picture;
    if (!LoadPicture(options.files[0], picture))
        return 1;
    const std::vector<std::string> texts = ReadBarcodeTexts(picture);
    if (texts.empty())
        std::fprintf(stderr, "pellcapdesk: no barcode found in %s\n", options.files[0].c_str());
    for (const std::string& t : texts)
        std::cout << t << "\n";
    std::cout.flush();
    return 0;
}

int RunOrientation(const HeadlessOptions& options)
{
    CPicture picture;
    if (!LoadPicture(options.files[0], picture))
        return 1;
    if (picture.GetBpp() != 24 && picture.GetBpp() != 8 && !picture.IncreaseBpp(24)) {
        ReportError("cannot convert " + options.files[0] + " for the analysis");
        return 1;
    }
    CPellOcrOrientation analysis;
    const int turns = CorrectTextOrientation(picture, &analysis, true);
    const int status = analysis.LastStatus();
    // "no usable text" is an answer; a library that could not look at the page is not.
    if (status != KESTRA_STATUS_OK && status != KESTRA_STATUS_NO_ORIENTATION) {
        ReportError("the analysis library failed on " + options.files[0] + " (status " + std::to_string(status) +
                    ")");
        return 1;
    }
    std::cout << "quarter-turns: " << turns << "\nstatus: " << status << std::endl;
    return 0;
}

}  // namespace pell
