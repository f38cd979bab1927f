/*
 * Parses the arguments of the headless program into HeadlessOptions and builds its help texts. Two
 * tables drive both: kCommands gives each command its name and help, and Options gives each option
 * its permitted commands and a setter that checks and stores the value. ParseHeadlessCommandLine
 * takes the command from the first argument, sends every option through FindOption, Allowed and
 * its setter, and lets CheckCombination judge the whole at the end. Nothing here touches the disk
 * or the camera; whether a mode exists or a file can be read is found out by the code that runs
 * the command.
 */
#include "capture/headless/HeadlessOptions.h"

#include "capture/image/FileTypes.h"
#include "capture/image/naming/FileNaming.h"
#include "capture/image/ocr/OcrLanguages.h"
#include "capture/video/IVideo.h"

#include <cctype>
#include <charconv>
#include <functional>
#include <initializer_list>

namespace pell {
namespace {

using C = HeadlessCommand;

// One row of the help and of the command lookup. The synopsis is printed after the program's name,
// and the summary serves both as a list entry and as the sentence in the command's own help. An
// empty details text means the command has no options of its own to describe.
struct CommandEntry {
    C command;
    const char* name;
    const char* synopsis;
    const char* summary;
    const char* details;
};

// Shared by capture and process, whose help appends it to their own details. It is text only: what
// is accepted is decided by the table in Options, so a change there needs a matching change here.
constexpr const char* kRunOptions =
    "  --folder DIR            storage folder (made when missing; default: the working setting)\n"
    "  --type T                file type: bmp, jpg, tif, png, gif or pdf\n"
    "  --color C               colour type: color, gray or bw\n"
    "  --name RULE             naming rule: custom:PREFIX, time or barcode\n"
    "  --rotate Q              quarter turns clockwise, 0 to 3\n"
    "  --auto-crop on|off      crop to the detected document\n"
    "  --mode N                scan mode N of cfg/captureMode.xml\n"
    "  --dpi N                 output resolution, resampled from the camera's own DPI\n"
    "  --merge pdf|tif         end with one multi-page document of every page instead\n"
    "  --ocr [LANG]            recognise the text: PDF pages get an invisible text layer\n"
    "                          and a merged TIFF a text document beside it (.doc); LANG\n"
    "                          is chi_sim+eng (default), eng or chi_sim\n"
    "  --save-settings         keep folder, rotation, crop, mode, DPI and name prefix as\n"
    "                          the working settings (file type, colour and naming rule apply\n"
    "                          to this run only)\n";

// The order of the rows is the order of the command list in the help. C::None has no row, which is
// why CommandName gives an empty text for it.
const CommandEntry kCommands[] = {
    {C::Devices, "devices", "devices [--json]", "list the cameras with their resolutions and properties",
     "  --json                  one JSON array for machine reading\n"},
    {C::Capture, "capture", "capture [OPTIONS]", "take pictures through the full capture chain",
     "  --device N              camera N of 'devices' (default: the one with the largest picture)\n"
     "  --resolution WxH        picture size the camera offers in the format that streams\n"
     "  --format mjpg|yuyv      compression of the camera's stream (default: the working\n"
     "                          setting, else what the camera runs)\n"
     "  --count N               pictures to take (default 1)\n"
     "  --burst                 take each picture once a document has lain still; change\n"
     "                          the page between pictures\n"
     "  --timeout SECONDS       with --burst: give up when no page lies still this long\n"
     "                          (default: wait until interrupted)\n"},
    {C::Process, "process", "process FILE... [OPTIONS]",
     "run picture files through the capture chain as camera frames (each page of a multi-page TIFF is a frame and "
     "gives a file of its own)",
     ""},
    {C::MergePdf, "merge-pdf", "merge-pdf FILE... -o OUT",
     "write picture files as one PDF (every page of a multi-page TIFF, in order; inputs are kept)",
     "  -o, --output OUT        the PDF to write\n"
     "  --ocr [LANG]            give each page an invisible layer of its recognised text;\n"
     "                          LANG is chi_sim+eng (default), eng or chi_sim\n"},
    {C::MergeTiff, "merge-tiff", "merge-tiff FILE... -o OUT",
     "write picture files as one multi-page TIFF (every page of a multi-page TIFF, in order; inputs are kept)",
     "  -o, --output OUT        the TIFF to write\n"},
    {C::Barcodes, "barcodes", "barcodes FILE", "print the barcode texts of a picture, one per line", ""},
    {C::Orientation, "orientation", "orientation FILE",
     "print the quarter turns that make a page's text upright and the analysis library's status", ""},
    {C::Ocr, "ocr", "ocr FILE... [-o OUT]", "print the recognised text of picture files (a form feed between pages)",
     "  -o, --output OUT        write the text into OUT instead\n"
     "  --ocr LANG              recognition language: chi_sim+eng (default), eng or chi_sim\n"},
    {C::Sign, "sign", "sign FILE...", "sign picture files in place with this user's key (a signature there is replaced)",
     ""},
    {C::Verify, "verify", "verify FILE...",
     "say of each file whether it is signed by a trusted key and unchanged since", ""},
};

// Accepts the text only when the whole of it is a decimal int. "-3" passes, while "12x", "+5", "
// 7", an empty text and a number too large for an int fail. After "12x" value already holds 12, so
// callers must go by the returned bool.
bool ParseInt(const std::string& text, int& value)
{
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && !text.empty();
}

// Compares exactly, so "PDF" does not match "pdf".
bool OneOf(const std::string& value, std::initializer_list<const char*> allowed)
{
    for (const char* a : allowed)
        if (value == a)
            return true;
    return false;
}

// Sets one option from its value; returns an error text, empty when accepted.
using Setter = std::function<std::string(const std::string&, HeadlessOptions&)>;

// takesValue makes the parser demand a value and, when false, refuse one. The exception is ocr,
// whose optional value the parser handles by name.
struct OptionEntry {
    const char* name;
    bool takesValue;
    std::vector<C> commands;  // empty: every command
    Setter set;
};

// Both bounds are accepted values, and out is written only on success. For --rotate with 0 to 3,
// "3" is stored, while "4" and "x" return the error and leave out as it was.
std::string IntIn(const std::string& name, const std::string& v, int lo, int hi, std::optional<int>& out)
{
    int n = 0;
    if (!ParseInt(v, n) || n < lo || n > hi)
        return "--" + name + " wants a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) +
               ", not '" + v + "'";
    out = n;
    return {};
}

// Built on the first call and never changed afterwards, so the entry pointers that FindOption
// hands out stay valid. Each setter judges its own value alone; conflicts between options are left
// to CheckCombination. An option given twice runs its setter twice, and for one with a value the
// later value wins.
const std::vector<OptionEntry>& Options()
{
    static const std::vector<OptionEntry> table = {
        {"help", false, {}, [](const std::string&, HeadlessOptions& o) { o.help = true; return std::string(); }},
        {"json", false, {C::Devices}, [](const std::string&, HeadlessOptions& o) { o.json = true; return std::string(); }},
        {"save-settings", false, {C::Capture, C::Process},
         [](const std::string&, HeadlessOptions& o) { o.saveSettings = true; return std::string(); }},
        {"device", true, {C::Capture},
         [](const std::string& v, HeadlessOptions& o) { return IntIn("device", v, 0, 9999, o.device); }},
        {"resolution", true, {C::Capture},
         [](const std::string& v, HeadlessOptions& o) {
             // Splits at the first separator: "1920x1080" gives 1920 and 1080. In "1920x1080x2"
             // the second part is "1080x2", which ParseInt refuses.
             const auto x = v.find_first_of("xX*");
             int w = 0, h = 0;
             if (x == std::string::npos || !ParseInt(v.substr(0, x), w) || !ParseInt(v.substr(x + 1), h) || w <= 0 ||
                 h <= 0)
                 return "--resolution wants WIDTHxHEIGHT, not '" + v + "'";
             // Stored only after both numbers passed, so a refused value never leaves a width
             // without its height.
             o.width = w;
             o.height = h;
             return std::string();
         }},
        {"format", true, {C::Capture},
         [](const std::string& v, HeadlessOptions& o) {
             if (v == "mjpg")
                 o.videoType = VIDEO_TYPE_MJPG;
             else if (v == "yuyv")
                 o.videoType = VIDEO_TYPE_YUY2;
             else
                 return "--format wants mjpg or yuyv, not '" + v + "'";
             return std::string();
         }},
        {"count", true, {C::Capture},
         [](const std::string& v, HeadlessOptions& o) {
             // Goes through a local optional, so a refused number leaves o.count at its earlier
             // value.
             std::optional<int> n;
             std::string e = IntIn("count", v, 1, 999999, n);
             if (n)
                 o.count = *n;
             return e;
         }},
        {"folder", true, {C::Capture, C::Process},
         [](const std::string& v, HeadlessOptions& o) {
             // "--folder=" arrives here as an empty text. Stored, it would replace the working
             // folder with nothing, and ApplyCaptureOptions would then complain that none is set.
             if (v.empty())
                 return std::string("--folder wants a folder");
             o.folder = v;
             return std::string();
         }},
        {"type", true, {C::Capture, C::Process},
         [](const std::string& v, HeadlessOptions& o) {
             if (!IsSaveFileType(v))
                 return "--type wants bmp, jpg, tif, png, gif or pdf, not '" + v + "'";
             o.type = v;
             return std::string();
         }},
        {"color", true, {C::Capture, C::Process},
         [](const std::string& v, HeadlessOptions& o) {
             if (!OneOf(v, {"color", "gray", "bw"}))
                 return "--color wants color, gray or bw, not '" + v + "'";
             o.color = v;
             return std::string();
         }},
        {"name", true, {C::Capture, C::Process},
         [](const std::string& v, HeadlessOptions& o) {
             // The numbers are the naming rules that ApplyCaptureOptions puts into NameType, where
             // 0 is the one with a prefix. "custom:" is 7 characters long, so "custom:scan" yields
             // the prefix "scan", and "custom:" alone is refused for having none.
             if (v == "time")
                 o.name = NameChoice{1, {}};
             else if (v == "barcode")
                 o.name = NameChoice{2, {}};
             else if (v.rfind("custom:", 0) == 0 && v.size() > 7 && IsStorableFileName(std::string_view(v).substr(7)))
                 o.name = NameChoice{0, v.substr(7)};
             else
                 return "--name wants custom:PREFIX (a prefix a file name may hold), time or barcode, not '" + v +
                        "'";
             return std::string();
         }},
        {"rotate", true, {C::Capture, C::Process},
         [](const std::string& v, HeadlessOptions& o) { return IntIn("rotate", v, 0, 3, o.rotate); }},
        {"auto-crop", true, {C::Capture, C::Process},
         [](const std::string& v, HeadlessOptions& o) {
             if (!OneOf(v, {"on", "off"}))
                 return "--auto-crop wants on or off, not '" + v + "'";
             // "off" is stored as 0, which differs from an option not given: ApplyCaptureOptions
             // then switches the crop off instead of leaving it as it is.
             o.autoCrop = v == "on" ? 1 : 0;
             return std::string();
         }},
        {"mode", true, {C::Capture, C::Process},
         [](const std::string& v, HeadlessOptions& o) { return IntIn("mode", v, 0, 9999, o.mode); }},
        {"dpi", true, {C::Capture, C::Process},
         [](const std::string& v, HeadlessOptions& o) { return IntIn("dpi", v, 1, 9600, o.dpi); }},
        {"burst", false, {C::Capture},
         [](const std::string&, HeadlessOptions& o) { o.burst = true; return std::string(); }},
        {"timeout", true, {C::Capture},
         [](const std::string& v, HeadlessOptions& o) {
             // The range is one second to one day. As 0 is refused, an accepted value is above 0,
             // which CheckCombination relies on to see that a timeout was given.
             std::optional<int> seconds;
             std::string e = IntIn("timeout", v, 1, 86400, seconds);
             if (e.empty())
                 o.timeoutSeconds = *seconds;
             return e;
         }},
        {"merge", true, {C::Capture, C::Process},
         [](const std::string& v, HeadlessOptions& o) {
             // Both words are also file type names, so CheckCombination can compare them with
             // --type directly and ApplyCaptureOptions can look them up as a type.
             if (!OneOf(v, {"pdf", "tif"}))
                 return "--merge wants pdf or tif, not '" + v + "'";
             o.merge = v;
             return std::string();
         }},
        {"ocr", false, {C::Capture, C::Process, C::MergePdf, C::Ocr},
         [](const std::string& v, HeadlessOptions& o) {
             // An empty value, from a bare --ocr or from "--ocr=", stands for the first offered
             // language. Whether its models are installed is not checked here.
             const std::string language = v.empty() ? std::string(OfferedOcrLanguages()[0].code) : v;
             if (!IsOfferedOcrLanguage(language))
                 return "--ocr wants chi_sim+eng, eng or chi_sim, not '" + v + "'";
             o.ocr = language;
             return std::string();
         }},
        {"output", true, {C::MergePdf, C::MergeTiff, C::Ocr},
         [](const std::string& v, HeadlessOptions& o) {
             // An empty output later means "not given": the merges refuse it and ocr prints to
             // standard output. An explicitly empty name is therefore rejected here.
             if (v.empty())
                 return std::string("-o wants a file");
             o.output = v;
             return std::string();
         }},
    };
    return table;
}

// Expects the long name without its dashes and matches it whole, so abbreviations such as "res"
// for "resolution" give null.
const OptionEntry* FindOption(const std::string& name)
{
    for (const OptionEntry& e : Options())
        if (name == e.name)
            return &e;
    return nullptr;
}

// The empty list also lets C::None through, which is how --help works without a command.
bool Allowed(const OptionEntry& e, C command)
{
    if (e.commands.empty())
        return true;
    for (C c : e.commands)
        if (c == command)
            return true;
    return false;
}

// What the options say together; an error text, empty when they fit.
std::string CheckCombination(const HeadlessOptions& o)
{
    const size_t files = o.files.size();
    switch (o.command) {
    // Help requests return before this check, so this case is reached when the arguments name no
    // command and do not ask for help.
    case C::None:
        return "no command given (try --help)";
    // Devices can share the checks of capture: Allowed has already refused merge, type, timeout
    // and burst for it, so only the test for file arguments can strike.
    case C::Devices:
    case C::Capture:
        if (files)
            return std::string(CommandName(o.command)) + " takes no file arguments ('" + o.files[0] + "')";
        // Giving both is fine when they agree, as in --merge pdf --type pdf.
        if (o.merge && o.type && *o.type != *o.merge)
            return "--merge " + *o.merge + " contradicts --type " + *o.type;
        if (o.timeoutSeconds > 0 && !o.burst)
            return "--timeout applies to --burst only";
        return {};
    case C::Process:
        if (!files)
            return "process wants at least one picture file";
        if (o.merge && o.type && *o.type != *o.merge)
            return "--merge " + *o.merge + " contradicts --type " + *o.type;
        return {};
    case C::MergePdf:
    case C::MergeTiff:
        if (!files)
            return std::string(CommandName(o.command)) + " wants at least one picture file";
        if (o.output.empty())
            return std::string(CommandName(o.command)) + " wants the output file (-o OUT)";
        return {};
    case C::Ocr:
        if (!files)
            return "ocr wants at least one picture file";
        return {};
    case C::Sign:
    case C::Verify:
        if (!files)
            return std::string(CommandName(o.command)) + " wants at least one file";
        return {};
    case C::Barcodes:
    case C::Orientation:
        // RunBarcodes and RunOrientation read files[0] without looking at the count, so this check
        // guarantees that it exists and that no further file is silently ignored.
        if (files != 1)
            return std::string(CommandName(o.command)) + " wants exactly one picture file";
        return {};
    }
    return {};
}

}  // namespace

// Never null, so the result can be joined to a std::string directly. It points into the static
// table and needs no freeing.
const char* CommandName(HeadlessCommand command)
{
    for (const CommandEntry& e : kCommands)
        if (e.command == command)
            return e.name;
    return "";
}

// C::None gives the list of commands; any other value gives the help of that command, or an empty
// text when the table has no row for it.
std::string HeadlessUsage(HeadlessCommand command)
{
    if (command == C::None) {
        std::string text = "usage: pellcapdesk COMMAND [OPTIONS] [FILE...]\n\nCommands:\n";
        for (const CommandEntry& e : kCommands) {
            std::string name = e.name;
            // Pads the name to a column of 14: "ocr" gets 11 spaces and "orientation", the
            // longest, gets 3. A name of 14 characters or more would run into its summary or be
            // cut, so the width must grow with such a name.
            name.resize(14, ' ');
            text += "  " + name + e.summary + "\n";
        }
        text += "\n'pellcapdesk COMMAND --help' describes one command.\n"
                "Exit status: 0 done, 1 the work failed, 2 bad usage.\n";
        return text;
    }
    for (const CommandEntry& e : kCommands) {
        if (e.command != command)
            continue;
        std::string summary = e.summary;
        // Summaries begin in lower case for the list and become a sentence here, so none of them
        // may be empty. The cast is needed because toupper is undefined for negative char values.
        summary[0] = char(std::toupper(static_cast<unsigned char>(summary[0])));
        std::string text = std::string("usage: pellcapdesk ") + e.synopsis + "\n\n" + summary + ".\n";
        std::string options = e.details;
        // Process has no details of its own, so its option section consists of the shared text
        // alone. Commands left with an empty text, such as barcodes, get no "Options:" heading.
        if (command == C::Capture || command == C::Process)
            options += kRunOptions;
        if (!options.empty())
            text += "\nOptions:\n" + options;
        if (command == C::Devices)
            return text + "\nExit status 1 when no camera is found.\n";
        if (command == C::Barcodes)
            return text + "\nControl characters in a code are printed escaped, so each code stays on one line:\n"
                          "\\n, \\r and \\t for line feed, return and tab, \\xHH for other control bytes and\n"
                          "DEL, \\u0080 to \\u009F for C1 controls, and \\\\ for a backslash.\n";
        if (command == C::Orientation || command == C::Ocr)
            return text;
        if (command == C::Verify)
            return text + "\nOne line per file: the path, a tab, \"verified\" or \"not verified\".\n"
                          "Exit status 0 only when every file verifies.\n";
        return text + "\nWritten files are printed on standard output, one path per line.\n";
    }
    return {};
}

// Stops at the first error, with status 2 and one error line; options set before it remain in the
// result, so callers must check the status before they use them.
ParsedCommandLine ParseHeadlessCommandLine(const std::vector<std::string>& args)
{
    ParsedCommandLine result;
    HeadlessOptions& o = result.options;
    auto fail = [&](std::string error) {
        result.status = 2;
        result.error = std::move(error);
        return result;
    };

    size_t i = 0;
    // Only the first argument can be the command; rfind with position 0 tests whether it starts
    // with a dash. In "--help capture" the command stays None and "capture" is collected as a
    // file, so the general help is what gets asked for.
    if (!args.empty() && args[0].rfind("-", 0) != 0) {
        for (const CommandEntry& e : kCommands)
            if (args[0] == e.name)
                o.command = e.command;
        if (o.command == C::None)
            return fail("unknown command '" + args[0] + "' (try --help)");
        i = 1;
    }

    bool onlyFiles = false;
    for (; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Files and options may be mixed in any order. A lone "-" counts as a file name, and after
        // "--" everything does, so "process -- -scan.png" reaches a file whose name starts with a
        // dash.
        if (onlyFiles || arg == "-" || arg.rfind("-", 0) != 0) {
            o.files.push_back(arg);
            continue;
        }
        if (arg == "--") {
            onlyFiles = true;
            continue;
        }
        std::string name, value;
        bool hasValue = false;
        // The only short form. It takes its value from the next argument; "-oOUT" in one piece
        // ends as an unknown option.
        if (arg == "-o") {
            name = "output";
        } else if (arg.rfind("--", 0) == 0) {
            name = arg.substr(2);
            // Cuts at the first "=", so "--folder=/a=b" gives the name "folder" and the value
            // "/a=b". The value must be copied out before name is shortened. hasValue keeps
            // "--folder=" (an empty value) apart from "--folder" (value still to come).
            const auto eq = name.find('=');
            if (eq != std::string::npos) {
                value = name.substr(eq + 1);
                name.resize(eq);
                hasValue = true;
            }
        } else {
            return fail("unknown option '" + arg + "'");
        }
        const OptionEntry* entry = FindOption(name);
        if (!entry)
            return fail("unknown option '" + arg + "'");
        // Checked before a value is fetched, so an option of another command is named as the
        // problem rather than its missing value.
        if (!Allowed(*entry, o.command))
            return fail(o.command == C::None ? "option '--" + name + "' needs a command first"
                                             : "option '--" + name + "' does not apply to " +
                                                   CommandName(o.command));
        // --ocr takes its language when one follows (or after "=").
        const bool optionalValue = name == "ocr";
        // Comes before the takesValue branches, since the table marks ocr as taking none and
        // "--ocr=eng" would be refused there. The next argument is used only if it is an offered
        // language: "--ocr eng a.png" takes "eng", while "--ocr a.png" keeps the default and
        // leaves a.png as a file.
        if (optionalValue) {
            if (!hasValue && i + 1 < args.size() && IsOfferedOcrLanguage(args[i + 1]))
                value = args[++i];
        } else if (entry->takesValue && !hasValue) {
            if (i + 1 >= args.size())
                return fail("option '" + arg + "' wants a value");
            // The next argument is taken whatever it looks like. "--rotate -1" therefore fails on
            // its range, not as an unknown option "-1".
            value = args[++i];
        } else if (!entry->takesValue && hasValue) {
            return fail("option '--" + name + "' takes no value");
        }
        if (std::string error = entry->set(value, o); !error.empty())
            return fail(error);
    }

    // Returns before the combinations are checked, so "merge-pdf --help" works without files or an
    // output. Errors met in the loop still win: an unknown option fails even beside --help.
    if (o.help)
        return result;
    if (std::string error = CheckCombination(o); !error.empty())
        return fail(error);
    return result;
}

}  // namespace pell
