/*
 * Checks the OCR shared library from outside, as a client would meet it. The exported names are
 * read with nm and compared with the expected set, then looked up through dlopen. Helpers compiled
 * as C report the record size and function count that C sees.
 */
#include "analysis/PellOCR_Win32.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <dlfcn.h>
#include <set>
#include <string>

extern "C" size_t PellPaperItemSizeFromC(void);
extern "C" int32_t PellCallAllFromC(void);

namespace {

// Defined dynamic symbols of a shared library, as nm lists them; empty when nm is missing.
std::set<std::string> DefinedDynamicSymbols(const std::string& file, bool& haveNm)
{
    std::set<std::string> names;
    haveNm = std::system("nm --version >/dev/null 2>&1") == 0;
    if (!haveNm)
        return names;
    FILE* pipe = popen(("nm -D --defined-only '" + file + "'").c_str(), "r");
    char line[512];
    while (pipe && fgets(line, sizeof line, pipe)) {
        char type = 0;
        char name[400];
        // A line reads "<address> T <name>"; the address is skipped, and absolute and data symbols
        // (A, B, D) are left out. The width 399 leaves room for the terminator in name.
        if (std::sscanf(line, "%*s %c %399s", &type, name) == 2 && type != 'A' && type != 'B' && type != 'D')
            names.insert(name);
    }
    if (pipe)
        pclose(pipe);
    return names;
}

TEST(LibraryExports, ExactlyTheSixFunctions)
{
    bool haveNm = false;
    const std::set<std::string> names = DefinedDynamicSymbols(PELL_OCR_LIBRARY_FILE, haveNm);
    if (!haveNm)
        GTEST_SKIP() << "nm not installed";
    const std::set<std::string> expected{"KESTRA_Initialize",       "KESTRA_SetImage",  "KESTRA_GetImageOrientation",
                                         "KESTRA_Recognize",        "KESTRA_OutPutPaperItem", "KESTRA_UnInitialize"};
    EXPECT_EQ(names, expected);
}

TEST(LibraryExports, FoundByNameAtRunTime)
{
    void* library = dlopen(PELL_OCR_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    for (const char* name : {"KESTRA_Initialize", "KESTRA_SetImage", "KESTRA_GetImageOrientation", "KESTRA_Recognize",
                             "KESTRA_OutPutPaperItem", "KESTRA_UnInitialize"})
        EXPECT_NE(dlsym(library, name), nullptr) << name;
    // A mangled C++ name must not be found: internals stay hidden from clients.
    EXPECT_EQ(dlsym(library, "_ZN4pell18HistogramThresholdERKN2cv3MatEiPKNS_15HistogramRegionE"), nullptr);
    dlclose(library);
}

TEST(LibraryExports, RecordsHaveTheSameLayoutInC)
{
    EXPECT_EQ(PellPaperItemSizeFromC(), 76028u);
    // The helper calls none of the functions: it adds three table entries and three non-null
    // pointers, 3 + 1 + 1 + 1 = 6.
    EXPECT_EQ(PellCallAllFromC(), 6);
}

}  // namespace
