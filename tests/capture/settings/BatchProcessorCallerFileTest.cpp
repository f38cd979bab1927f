#include "capture/settings/BatchProcessorCallerFile.h"
#include "tests/support/TempProgramFolder.h"

#include <gtest/gtest.h>


namespace pell {
namespace {

using test::TempProgramFolder;

TEST(BatchProcessorCallerFile, LiesInTheBatchProcessorsFolder)
{
    // A program path without a separator gives an empty string, not a file in the working
    // directory. A doubled separator before the program name does not reach the result.
    struct Case {
        const char* program;
        const char* file;
    } cases[] = {
        {"/opt/pell/PellBatchProcessor", "/opt/pell/BatchProcessorCallerConfig.xml"},
        {"/opt/pell/batch/PellBatchProcessor", "/opt/pell/batch/BatchProcessorCallerConfig.xml"},
        {"/opt/pell//PellBatchProcessor", "/opt/pell/BatchProcessorCallerConfig.xml"},  // doubled separator
        {"PellBatchProcessor", ""},                                                    // no folder
    };
    for (const Case& c : cases)
        EXPECT_EQ(BatchProcessorCallerFile(c.program), c.file) << c.program;
}

// Goes before both the input and the expected text, so the cases differ only in what follows the
// declaration.
constexpr const char* kHead = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

TEST(BatchProcessorCallerFile, SwitchKeepsTheOtherCallersEntries)
{
    struct Case {
        const char* what;
        const char* before;  // nullptr: no file
        // A missing file, a wrong root and text that cannot be parsed all read as on. An element
        // that is there is on only for the exact word True, so lower-case true reads as off.
        bool enabledBefore;
        bool set;
        // The known callers are written in a fixed order, with True for one that the input lacks.
        // Any other caller goes behind them: PellScanCaller stands in the middle of its input and
        // ends up last.
        const char* after;
    } cases[] = {
        {"missing file", nullptr, true, false,
         "<root>\n<PellCapdeskCaller>False</PellCapdeskCaller>\n<PellTWAINCaller>True</PellTWAINCaller>\n"
         "<PellFileImportCaller>True</PellFileImportCaller>\n</root>\n"},
        {"others kept as read", "<root><PellTWAINCaller>False</PellTWAINCaller><PellCapdeskCaller>False</PellCapdeskCaller></root>",
         false, true,
         "<root>\n<PellCapdeskCaller>True</PellCapdeskCaller>\n<PellTWAINCaller>False</PellTWAINCaller>\n"
         "<PellFileImportCaller>True</PellFileImportCaller>\n</root>\n"},
        {"case matters: only True is on", "<root><PellCapdeskCaller>true</PellCapdeskCaller></root>", false, false,
         "<root>\n<PellCapdeskCaller>False</PellCapdeskCaller>\n<PellTWAINCaller>True</PellTWAINCaller>\n"
         "<PellFileImportCaller>True</PellFileImportCaller>\n</root>\n"},
        {"wrong root counts as missing", "<config><PellCapdeskCaller>False</PellCapdeskCaller></config>", true, true,
         "<root>\n<PellCapdeskCaller>True</PellCapdeskCaller>\n<PellTWAINCaller>True</PellTWAINCaller>\n"
         "<PellFileImportCaller>True</PellFileImportCaller>\n</root>\n"},
        {"a further caller survives",
         "<root><PellCapdeskCaller>True</PellCapdeskCaller><PellScanCaller>False</PellScanCaller>"
         "<PellFileImportCaller>False</PellFileImportCaller></root>",
         true, false,
         "<root>\n<PellCapdeskCaller>False</PellCapdeskCaller>\n<PellTWAINCaller>True</PellTWAINCaller>\n"
         "<PellFileImportCaller>False</PellFileImportCaller>\n<PellScanCaller>False</PellScanCaller>\n</root>\n"},
        {"not XML at all", "True", true, false,
         "<root>\n<PellCapdeskCaller>False</PellCapdeskCaller>\n<PellTWAINCaller>True</PellTWAINCaller>\n"
         "<PellFileImportCaller>True</PellFileImportCaller>\n</root>\n"},
    };
    for (const Case& c : cases) {
        TempProgramFolder dir;
        const std::string file = BatchProcessorCallerFile(dir.Folder() + "PellBatchProcessor");
        if (c.before)
            dir.Write("BatchProcessorCallerConfig.xml", std::string(kHead) + c.before);
        // Has to run before the switch is set, because setting it creates or replaces the file.
        EXPECT_EQ(CapdeskCallerEnabled(file), c.enabledBefore) << c.what;
        ASSERT_TRUE(SetCapdeskCallerEnabled(file, c.set)) << c.what;
        EXPECT_EQ(dir.Read("BatchProcessorCallerConfig.xml"), std::string(kHead) + c.after) << c.what;
        EXPECT_EQ(CapdeskCallerEnabled(file), c.set) << c.what;
    }
}

TEST(BatchProcessorCallerFile, WriteFailureIsReported)
{
    // Nobody, root included, can create a file below a regular file.
    TempProgramFolder dir;
    dir.Write("plain", "x");
    // The folder part of this path is the regular file written above, so the settings file has no
    // folder it could be created in.
    const std::string file = BatchProcessorCallerFile(dir.Folder() + "plain/PellBatchProcessor");
    EXPECT_FALSE(SetCapdeskCallerEnabled(file, false));
    EXPECT_TRUE(CapdeskCallerEnabled(file));  // still the default
    // The path is empty here, and setting the switch has to report failure for that as well.
    EXPECT_FALSE(SetCapdeskCallerEnabled(BatchProcessorCallerFile("PellBatchProcessor"), true));
    EXPECT_EQ(dir.Read("plain"), "x");
}

}  // namespace
}  // namespace pell
