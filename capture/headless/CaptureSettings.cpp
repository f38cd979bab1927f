/*
 * Carries parsed command line options into the places the capture chain reads them from, and
 * checks what the parser could not know: whether the folder takes files and whether this
 * installation offers the file type, colour, scan mode and language. Options are applied one after
 * the other, and the first that fails ends the call with its error line. Settings changed before
 * that point stay changed, so a caller must look at the error before it goes on.
 */
#include "capture/headless/CaptureSettings.h"

#include "capture/app/AppContext.h"
#include "capture/image/IImageControl.h"
#include "capture/image/control/ColourTypes.h"
#include "capture/image/ocr/OcrLanguages.h"
#include "capture/settings/UIConfig.h"
#include "platform/fs/PathProblems.h"

#include <filesystem>

namespace pell {
namespace {

// Any text other than gray and bw means no conversion; the parser lets only color, gray and bw
// through.
ColourConversion WantedConversion(const std::string& color)
{
    if (color == "gray")
        return ColourConversion::Grey;
    if (color == "bw")
        return ColourConversion::BlackAndWhite;
    return ColourConversion::None;
}

// The storage folder, made when missing; an error text with the cause when it is
// not a folder files can be written into.
std::string PrepareFolder(const std::string& folder)
{
    // A failure to create is not yet an error: WritableFolderProblem decides, and this code only
    // supplies a better cause when nothing exists at the path afterwards.
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    std::string problem = WritableFolderProblem(folder);
    if (problem.empty())
        return {};
    // A folder that could not be made: that failure's cause (a parent that may not
    // be written), not the absence it left.
    std::error_code ec;
    if (made && !std::filesystem::exists(folder, ec))
        problem = made.message();
    return "cannot use folder " + folder + ": " + problem;
}

}  // namespace

AppliedSettings ApplyCaptureOptions(const HeadlessOptions& options, CAppContext& context, const CUIConfig& texts,
                                    IImageControl& image)
{
    AppliedSettings r;
    // Starts from the working settings, so an option that was not given keeps its present value in
    // the overrides.
    r.overrides = {context.FileType, context.ColorType, context.NameType};
    auto fail = [&](std::string error) {
        r.error = std::move(error);
        return r;
    };

    if (options.folder)
        context.FilePath = *options.folder;
    if (context.FilePath.empty())
        return fail("no storage folder is set; give --folder");
    if (std::string e = PrepareFolder(context.FilePath); !e.empty())
        return fail(e);

    // A merge fixes the type of the single pages too: --merge pdf looks up "pdf" in the offered
    // types. Where both options are given, the parser has made sure they agree.
    const std::optional<std::string> type = options.merge ? options.merge : options.type;
    if (type) {
        const int index = CCaptureController::IndexOf(image.GetFileTypes(), *type);
        if (index < 0)
            return fail("file type " + *type + " is not offered by this installation");
        r.overrides.FileType = index;
    }
    if (options.color) {
        // Entries are compared by the conversion they lead to, not by their text, and the first
        // match wins: if entries 0 and 1 both convert nothing, "color" picks 0.
        const std::vector<std::string> list = image.GetColorTypes();
        int index = -1;
        for (int i = 0; i < int(list.size()) && index < 0; ++i)
            if (SelectColourConversion(list, i, texts) == WantedConversion(*options.color))
                index = i;
        if (index < 0)
            return fail("colour type " + *options.color + " is not offered by this installation");
        r.overrides.ColorType = index;
    }
    if (options.name) {
        r.overrides.NameType = options.name->rule;
        // The prefix belongs to rule 0 alone; the time and barcode rules leave the stored one
        // untouched.
        if (options.name->rule == 0)
            context.CusName = options.name->prefix;
    }
    if (options.mode) {
        // The parser admits 0 to 9999 without knowing the modes, so the real upper bound is
        // checked here: with 3 modes, 2 is accepted and 3 is refused.
        if (*options.mode >= int(context.CaptureModes.size()))
            return fail("scan mode " + std::to_string(*options.mode) + " does not exist (" +
                        std::to_string(context.CaptureModes.size()) + " modes in cfg/captureMode.xml)");
        context.CaptureModeIndex = *options.mode;
    }
    if (options.rotate)
        context.RotateMode = *options.rotate;
    if (options.dpi) {
        context.DPI = *options.dpi;
        context.ResolutionShowMode = 1;
    }
    if (options.autoCrop)
        image.SetAutoCrop(*options.autoCrop);
    if (options.ocr) {
        // The image control lists the installed languages in this order.
        const std::vector<OcrLanguage> installed = InstalledOcrLanguages();
        int index = -1;
        for (int i = 0; i < int(installed.size()) && index < 0; ++i)
            if (*options.ocr == installed[size_t(i)].code)
                index = i;
        // The index is tested first, so -1 never reaches the image control. Recognition is
        // switched on only after the language was accepted.
        if (index < 0 || !image.SetOcrLanguageIndex(index))
            return fail("recognition language " + *options.ocr + " is not installed (Tesseract's models)");
        context.OcrEnabled = 1;
    }
    return r;
}

}  // namespace pell
