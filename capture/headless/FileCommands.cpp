// merge-pdf, merge-tiff, barcodes, orientation and ocr: commands on picture files.

#include "analysis/PellOCR_Win32.h"
#include "capture/headless/Commands.h"
#include "capture/image/barcode/BarcodeReading.h"
#include "capture/image/merge/MultiPageDocuments.h"
#include "capture/image/ocr/OcrLanguages.h"
#include "capture/image/ocr/TextDocument.h"
#include "capture/image/ocr/TextRecognition.h"
#include "capture/image/orientation/TextOrientationStep.h"
#include "capture/image/orientation/pellocr/PellOcrOrientation.h"
#include "platform/fs/PathProblems.h"
#include "platform/fs/StagedFile.h"
#include "platform/picture/Picture.h"
#include "platform/text/ControlEscapes.h"

#include <cerrno>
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
    if (const std::string problem = ReadableFileProblem(file); !problem.empty()) {
        ReportError("cannot read " + file + ": " + problem);
        return false;
    }
    if (!picture.Load(file)) {
        ReportError(PictureReadFailure(file));
        return false;
    }
    return true;
}

// A regular file whose first bytes are those of a picture format; nothing is decoded.
bool CheckPictureFile(const std::string& file)
{
    if (const std::string problem = ReadableFileProblem(file); !problem.empty()) {
        ReportError("cannot read " + file + ": " + problem);
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    uint8_t head[16] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    if (DetectPictureFormat(head, size_t(in.gcount())) == PictureFormat::Unknown) {
        ReportError("cannot read picture " + file);
        return false;
    }
    return true;
}

// The output must be creatable: its folder takes new files and it is not a folder
// itself, nor (by device and inode, whatever its name) one of the inputs, which a
// merge promises to keep.
bool CheckOutput(const std::string& output, const std::vector<std::string>& inputs = {})
{
    const fs::path out(output);
    const fs::path parent = out.has_parent_path() ? out.parent_path() : fs::path(".");
    if (const std::string problem = WritableFolderProblem(parent); !problem.empty()) {
        ReportError("cannot write " + output + ": folder " + parent.string() + ": " + problem);
        return false;
    }
    std::error_code ec;
    if (fs::is_directory(out, ec)) {
        ReportError("cannot write " + output + ": it is a folder");
        return false;
    }
    for (const std::string& input : inputs)
        if (IsSameFile(input, out)) {
            ReportError("cannot write " + output + ": it is the input " + input + ", which would be lost");
            return false;
        }
    return true;
}

// The error line of a merge that wrote no document.
void ReportMergeFailure(const MergedPicturesResult& result, const std::string& output)
{
    if (result.failedFile != output)
        ReportError(PictureReadFailure(result.failedFile));
    else
        ReportError("cannot write " + output + (result.error ? ": " + ErrorText(result.error) : std::string()));
}

// The recogniser for --ocr, its models loaded; null with an error reported when
// they cannot be.
std::unique_ptr<CPageRecogniser> LoadRecogniser(const std::string& language)
{
    auto recogniser = std::make_unique<CPageRecogniser>(language);
    if (!recogniser->Load()) {
        ReportError("recognition language " + language + " is not installed (Tesseract's models)");
        return nullptr;
    }
    return recogniser;
}

}  // namespace

std::string PictureReadFailure(const std::string& file)
{
    const std::string problem = LastPictureProblem();
    return "cannot read picture " + file + (problem.empty() ? std::string() : ": " + problem);
}

void ReportError(const std::string& text)
{
    // Error texts may carry line breaks from file names or libraries. Turning them into spaces
    // keeps the promise of one line per error.
    std::string line = text;
    for (char& c : line)
        if (c == '\n' || c == '\r')
            c = ' ';
    std::fprintf(stderr, "pellcapdesk: %s\n", line.c_str());
}

int RunMergePdf(const HeadlessOptions& options)
{
    if (!CheckOutput(options.output, options.files))
        return 1;
    // Every input must exist and look like a picture before the output is touched;
    // the pictures themselves are read once, while the document is written.
    for (const std::string& file : options.files)
        if (!CheckPictureFile(file))
            return 1;
    std::unique_ptr<CPageRecogniser> recogniser;
    if (options.ocr && !(recogniser = LoadRecogniser(*options.ocr)))
        return 1;
    const MergedPicturesResult result = WritePdfOfPictures(options.files, options.output, recogniser.get());
    if (!result.written) {
        ReportMergeFailure(result, options.output);
        return 1;
    }
    std::cout << options.output << std::endl;
    return 0;
}

int RunMergeTiff(const HeadlessOptions& options)
{
    if (!CheckOutput(options.output, options.files))
        return 1;
    for (const std::string& file : options.files)
        if (!CheckPictureFile(file))
            return 1;
    const MergedPicturesResult result = WriteTiffOfPictures(options.files, options.output);
    if (!result.written) {
        ReportMergeFailure(result, options.output);
        return 1;
    }
    std::cout << options.output << std::endl;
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
    // A code may hold line breaks or terminal escapes: print each on one line, escaped.
    for (const std::string& t : texts)
        std::cout << EscapeControlCharacters(t) << "\n";
    std::cout.flush();
    return 0;
}

// Reports how the text lies without changing the file: the picture is handled in memory and never
// saved.
int RunOrientation(const HeadlessOptions& options)
{
    CPicture picture;
    if (!LoadPicture(options.files[0], picture))
        return 1;
    // Pictures of 8 or 24 bits go to the analysis as they are. Others, such as 1-bit scans, must
    // first be raised to 24.
    if (picture.GetBpp() != 24 && picture.GetBpp() != 8 && !picture.IncreaseBpp(24)) {
        ReportError("cannot convert " + options.files[0] + " for the analysis");
        return 1;
    }
    CPellOcrOrientation analysis;
    const int turns = CorrectTextOrientation(picture, &analysis, true);
    // Read after the call above, which uses `analysis`. The number of turns alone cannot tell a
    // page without usable text from a failed analysis.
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

int RunOcr(const HeadlessOptions& options)
{
    if (!options.output.empty() && !CheckOutput(options.output, options.files))
        return 1;
    for (const std::string& file : options.files)
        if (!CheckPictureFile(file))
            return 1;
    const std::string language = options.ocr.value_or(OfferedOcrLanguages()[0].code);
    std::unique_ptr<CPageRecogniser> recogniser = LoadRecogniser(language);
    if (!recogniser)
        return 1;
    std::vector<PageText> pages(options.files.size());
    for (size_t i = 0; i < pages.size(); ++i)
        if (!ReadPictureText(*recogniser, options.files[i], pages[i])) {
            ReportError(PictureReadFailure(options.files[i]));
            return 1;
        }
    const std::string text = PlainTextDocument(pages);
    if (options.output.empty()) {
        std::cout << text << std::flush;
        return 0;
    }
    if (!WriteTextFile(options.output, text)) {
        ReportError("cannot write " + options.output + ": " + ErrorText(errno));
        return 1;
    }
    std::cout << options.output << std::endl;
    return 0;
}

}  // namespace pell
