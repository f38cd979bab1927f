#pragma once
// The command line of the headless program: one subcommand, then long options and
// file arguments. Parsing is table-driven and never touches the file system; the
// commands check files and folders themselves.

#include <optional>
#include <string>
#include <vector>

namespace pell {

enum class HeadlessCommand {
    None,  // no subcommand: only --help is accepted
    Devices,
    Capture,
    Process,
    MergePdf,
    MergeTiff,
    Barcodes,
    Orientation,
    Ocr,
    Sign,
    Verify,
};

// --name: naming rule 0 (custom prefix), 1 (local time) or 2 (barcode text).
struct NameChoice {
    int rule = 0;
    std::string prefix;  // rule 0 only
    bool operator==(const NameChoice&) const = default;
};

struct HeadlessOptions {
    HeadlessCommand command = HeadlessCommand::None;
    bool help = false;
    bool json = false;
    bool saveSettings = false;
    // capture and process
    std::optional<int> device;
    std::optional<int> width;
    std::optional<int> height;
    std::optional<int> videoType;  // --format: VIDEO_TYPE_MJPG or VIDEO_TYPE_YUY2
    int count = 1;
    std::optional<std::string> folder;
    std::optional<std::string> type;   // bmp jpg tif png gif pdf
    std::optional<std::string> color;  // color gray bw
    std::optional<NameChoice> name;
    std::optional<int> rotate;    // 0 … 3 quarter turns
    std::optional<int> autoCrop;  // 1 on, 0 off
    std::optional<int> mode;      // scan-mode index
    std::optional<int> dpi;       // output DPI under the resolution rule
    bool burst = false;
    int timeoutSeconds = 0;  // with --burst: longest wait for a still page, 0 = no limit
    std::optional<std::string> merge;  // pdf tif
    // capture, process, merge-pdf and ocr: recognition language ("chi_sim+eng", "eng",
    // "chi_sim"); set when recognition is asked for
    std::optional<std::string> ocr;
    // file arguments and -o
    std::vector<std::string> files;
    std::string output;
};

struct ParsedCommandLine {
    int status = 0;     // 0 usable, 2 bad usage
    std::string error;  // one line, set when status is 2
    HeadlessOptions options;
};

// `args` without the program name.
ParsedCommandLine ParseHeadlessCommandLine(const std::vector<std::string>& args);

// The subcommand's name as typed ("merge-pdf"); "" for None.
const char* CommandName(HeadlessCommand command);

// The --help text of a subcommand (None: the program's overview).
std::string HeadlessUsage(HeadlessCommand command);

}  // namespace pell
