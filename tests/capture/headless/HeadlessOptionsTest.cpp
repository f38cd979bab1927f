/*
 * Checks how an argument list is turned into options or into a usage error, without running a
 * command or opening a camera or picture. Cases written as one line go through Split first; the
 * others hand ParseHeadlessCommandLine a ready list. Status 0 means the options can be compared
 * field by field, and status 2 means the error text names the problem. The help test also feeds
 * the parsed command to HeadlessUsage, so the two must agree on which command was meant.
 */
#include "capture/headless/HeadlessOptions.h"
#include "capture/image/FileTypes.h"

#include <gtest/gtest.h>

#include <sstream>

namespace pell {
namespace {

// Splits at runs of whitespace and knows no quoting, so a case line cannot hold an empty argument
// or one with a space. An empty line gives an empty list, which is the "no command" case.
std::vector<std::string> Split(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

struct BadCase {
    const char* line;
    // Searched for as a substring, so the wording around it may change as long as the option or
    // cause is still named.
    const char* errorPart;
};

TEST(HeadlessOptions, BadUsageIsStatusTwoWithOneLineNamingTheProblem)
{
    // Some lines are wrong only as a combination: --timeout 10 is refused without --burst, and
    // --merge pdf only clashes because --type tif is beside it. In "bell\x07z" the hex escape ends
    // at the z, which is no hex digit, so the name holds one control character.
    const BadCase cases[] = {
        {"", "no command"},
        {"scan", "unknown command 'scan'"},
        {"capture --colour gray", "unknown option '--colour'"},
        {"capture -x", "unknown option '-x'"},
        {"capture --count", "wants a value"},
        {"capture --count 0", "--count"},
        {"capture --count 3x", "--count"},
        {"capture --rotate 4", "--rotate"},
        {"capture --rotate -1", "--rotate"},
        {"capture --resolution 640", "--resolution"},
        {"capture --resolution 0x480", "--resolution"},
        {"capture --type jpeg", "--type"},
        {"capture --color grey", "--color"},
        {"capture --auto-crop yes", "--auto-crop"},
        {"capture --name custom:", "--name"},
        {"capture --name custom:a/b", "--name"},
        {"capture --name custom:a|b", "--name"},
        {"capture --name custom:bell\x07z", "--name"},
        {"capture --name date", "--name"},
        {"capture --merge png", "--merge"},
        {"capture --merge pdf --type tif", "contradicts"},
        {"capture --burst=1", "takes no value"},
        {"capture --burst --timeout 0", "--timeout"},
        {"capture --burst --timeout 2.5", "--timeout"},
        {"capture --timeout 10", "--burst only"},
        {"process a.png --dpi 0", "--dpi"},
        {"capture --dpi high", "--dpi"},
        {"capture extra.jpg", "no file arguments"},
        {"devices --count 2", "does not apply to devices"},
        {"merge-pdf a.jpg", "-o OUT"},
        {"merge-tiff -o out.tif", "at least one"},
        {"process", "at least one"},
        {"barcodes a.png b.png", "exactly one"},
        {"orientation", "exactly one"},
        {"sign", "at least one"},
        {"verify", "at least one"},
        {"verify a.jpg -o out.txt", "does not apply to verify"},
        {"--json", "needs a command"},
        {"capture --ocr=fra", "--ocr wants"},
        {"capture --ocr fra", "no file arguments"},  // not a language: a file argument
        {"devices --ocr", "does not apply to devices"},
        {"merge-tiff a.tif --ocr -o b.tif", "does not apply to merge-tiff"},
        {"ocr", "at least one"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.line);
        const ParsedCommandLine p = ParseHeadlessCommandLine(Split(c.line));
        EXPECT_EQ(p.status, 2);
        EXPECT_NE(p.error.find(c.errorPart), std::string::npos) << p.error;
        EXPECT_EQ(p.error.find('\n'), std::string::npos);
    }
}

TEST(HeadlessOptions, CaptureOptionsInBothSpellings)
{
    // Mixes "--option value" with "--option=value" in one line, so that both forms are seen to
    // fill the fields and neither swallows the word that follows.
    const ParsedCommandLine p = ParseHeadlessCommandLine(
        Split("capture --device 1 --resolution=1600x1200 --count 3 --folder /srv/out --type pdf --color bw "
              "--name custom:INV --rotate=3 --auto-crop off --mode 2 --dpi 150 --burst --timeout=90 --merge pdf "
              "--save-settings"));
    ASSERT_EQ(p.status, 0) << p.error;
    const HeadlessOptions& o = p.options;
    EXPECT_EQ(o.command, HeadlessCommand::Capture);
    EXPECT_EQ(o.device, 1);
    EXPECT_EQ(o.width, 1600);
    EXPECT_EQ(o.height, 1200);
    EXPECT_EQ(o.count, 3);
    EXPECT_EQ(o.folder, "/srv/out");
    EXPECT_EQ(o.type, "pdf");
    EXPECT_EQ(o.color, "bw");
    // The text after "custom:" is kept with choice 0; the bare word "time" gives choice 1 and an
    // empty text in a later test.
    EXPECT_EQ(o.name, (NameChoice{0, "INV"}));
    EXPECT_EQ(o.rotate, 3);
    EXPECT_EQ(o.autoCrop, 0);
    EXPECT_EQ(o.mode, 2);
    EXPECT_EQ(o.dpi, 150);
    EXPECT_TRUE(o.burst);
    EXPECT_EQ(o.timeoutSeconds, 90);
    EXPECT_EQ(o.merge, "pdf");
    EXPECT_TRUE(o.saveSettings);
}

// The command line takes exactly the types the window's fullest file-type list offers.
TEST(HeadlessOptions, TypeIsAnyTypeTheFileTypeListOffers)
{
    // The types come from the list itself, so a type added there is tested here without a change.
    for (const std::string& type : OfferedFileTypes(true, true)) {
        const ParsedCommandLine p = ParseHeadlessCommandLine({"capture", "--type", type});
        EXPECT_EQ(p.status, 0) << type << ": " << p.error;
        EXPECT_EQ(p.options.type, type);
    }
    // Near misses: a longer spelling, capitals, a type not offered and an empty value. The empty
    // one needs a ready list, since Split would drop it.
    for (const char* type : {"jpeg", "JPG", "tiff", "pcx", ""})
        EXPECT_EQ(ParseHeadlessCommandLine({"capture", "--type", type}).status, 2) << type;
}

TEST(HeadlessOptions, RecognitionLanguageIsOptional)
{
    struct Case {
        const char* line;
        const char* language;  // nullptr: no recognition
        std::vector<std::string> files;
    };
    // A word after --ocr is taken as the language only if it is one. In "--ocr a.png" the word
    // stays a file and the language falls back to "chi_sim+eng", while in "--ocr eng a.png" the
    // word eng is consumed. The ocr command without the option leaves the language unset.
    const Case cases[] = {
        {"process a.png", nullptr, {"a.png"}},
        {"process --ocr a.png", "chi_sim+eng", {"a.png"}},
        {"process a.png --ocr eng", "eng", {"a.png"}},
        {"process a.png --ocr=chi_sim", "chi_sim", {"a.png"}},
        {"merge-pdf a.jpg --ocr chi_sim+eng -o b.pdf", "chi_sim+eng", {"a.jpg"}},
        {"ocr a.png b.png", nullptr, {"a.png", "b.png"}},
        {"ocr --ocr eng a.png -o t.txt", "eng", {"a.png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const ParsedCommandLine p = ParseHeadlessCommandLine(Split(c.line));
        ASSERT_EQ(p.status, 0) << p.error;
        EXPECT_EQ(p.options.ocr.has_value(), c.language != nullptr);
        if (c.language)
            EXPECT_EQ(*p.options.ocr, c.language);
        EXPECT_EQ(p.options.files, c.files);
    }
}

TEST(HeadlessOptions, DefaultsLeaveTheWorkingSettingsAlone)
{
    const ParsedCommandLine p = ParseHeadlessCommandLine({"capture"});
    ASSERT_EQ(p.status, 0);
    EXPECT_EQ(p.options.count, 1);
    // One set option among these is enough to fail the check: a bare capture must not carry a
    // value that would override a working setting.
    EXPECT_FALSE(p.options.device || p.options.type || p.options.color || p.options.name || p.options.rotate ||
                 p.options.autoCrop || p.options.mode || p.options.folder || p.options.merge || p.options.dpi);
    EXPECT_FALSE(p.options.saveSettings);
}

TEST(HeadlessOptions, FilesOutputAndDoubleDash)
{
    // The output option sits between two files on purpose: it takes just its own value, and the
    // files around it keep their order.
    const ParsedCommandLine merge = ParseHeadlessCommandLine({"merge-tiff", "a.png", "-o", "out.tif", "b.jpg"});
    ASSERT_EQ(merge.status, 0) << merge.error;
    EXPECT_EQ(merge.options.files, (std::vector<std::string>{"a.png", "b.jpg"}));
    EXPECT_EQ(merge.options.output, "out.tif");

    // After "--" a word that starts with dashes is a file name, not an unknown option.
    const ParsedCommandLine dashed = ParseHeadlessCommandLine({"barcodes", "--", "--odd-name.png"});
    ASSERT_EQ(dashed.status, 0) << dashed.error;
    EXPECT_EQ(dashed.options.files, (std::vector<std::string>{"--odd-name.png"}));

    const ParsedCommandLine named = ParseHeadlessCommandLine({"process", "x.jpg", "--name", "time"});
    ASSERT_EQ(named.status, 0);
    EXPECT_EQ(named.options.name, (NameChoice{1, {}}));
}

TEST(HeadlessOptions, HelpWinsOverMissingArgumentsOnEveryCommand)
{
    // Several of these commands are refused without files or an output, for example merge-pdf
    // without -o. With --help the same incomplete line must give status 0.
    for (const char* command : {"devices", "capture", "process", "merge-pdf", "merge-tiff", "barcodes", "orientation",
                                "sign", "verify", "ocr"}) {
        SCOPED_TRACE(command);
        const ParsedCommandLine p = ParseHeadlessCommandLine({command, "--help"});
        EXPECT_EQ(p.status, 0);
        EXPECT_TRUE(p.options.help);
        EXPECT_NE(HeadlessUsage(p.options.command).find(std::string("pellcapdesk ") + command), std::string::npos);
    }
    // Without a command the usage text has to cover the program as a whole; finding merge-tiff in
    // it stands for that.
    const ParsedCommandLine top = ParseHeadlessCommandLine({"--help"});
    EXPECT_EQ(top.status, 0);
    EXPECT_NE(HeadlessUsage(top.options.command).find("merge-tiff"), std::string::npos);
}

}  // namespace
}  // namespace pell
