// libZorImageCheck.so driven through its two entry points, loaded with dlopen as the
// capture program loads it, on small pictures of every type the program writes.

#include "outside/imagecheck/SignatureBlock.h"
#include "outside/imagecheck/SignedContainer.h"
#include "outside/imagecheck/ZorImageCheck.h"
#include "platform/picture/Picture.h"
#include "platform/picture/TiffPageWriter.h"
#include "tests/support/FileBytes.h"
#include "tests/support/RunProgram.h"
#include "tests/support/SuiteGuiApplication.h"
#include "tests/support/TempFolder.h"

#include <QImage>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fstream>
#include <set>
#include <sys/resource.h>

namespace pell {
namespace {

namespace fs = std::filesystem;
using imagecheck::RecordBytes;
using imagecheck::RecordMagic;

using EntryPoint = int (*)(const char*);

// Owns one library handle for its whole life: the constructor looks up both entry points and they
// stay callable until the destructor closes the library. Check and Sign call through their
// pointers without testing them, so Loaded must have returned true first; both fixtures assert
// that in SetUp.
class ImageCheckLibrary {
public:
    // RTLD_NOW resolves the library's undefined functions at load time, so one that cannot be
    // found gives a null handle here instead of stopping a test half-way. RTLD_LOCAL keeps its
    // symbols out of later lookups by other libraries.
    ImageCheckLibrary() : handle_(dlopen(PELL_IMAGECHECK_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL))
    {
        if (handle_) {
            // dlsym compares names letter for letter, so both strings must be spelled as the
            // library exports them; the export test at the end expects the same two. A name that
            // is not found leaves its pointer null and Loaded false.
            check_ = reinterpret_cast<EntryPoint>(dlsym(handle_, "CheckFile"));
            sign_ = reinterpret_cast<EntryPoint>(dlsym(handle_, "AddLicesneToFile"));
        }
    }
    ~ImageCheckLibrary()
    {
        if (handle_)
            dlclose(handle_);
    }
    bool Loaded() const { return check_ && sign_; }
    int Check(const fs::path& f) const { return check_(f.c_str()); }
    int Sign(const fs::path& f) const { return sign_(f.c_str()); }

private:
    void* handle_;
    EntryPoint check_ = nullptr;
    EntryPoint sign_ = nullptr;
};

// A 23 × 13 colour picture with a different value in every pixel.
CPicture Pattern(int seed)
{
    CPicture p(23, 13, 24);
    // With the seeds 1 to 3 used here, x * 11 + seed reaches at most 22 * 11 + 3 = 245 and y * 19
    // at most 228. Neither wraps in a byte, so the first two channels alone tell all pixels apart;
    // the third may wrap.
    for (int y = 0; y < p.GetHeight(); ++y)
        for (int x = 0; x < p.GetWidth(); ++x)
            p.SetPixelColor(x, y, Bgr{uint8_t(x * 11 + seed), uint8_t(y * 19), uint8_t((x * y + seed * 7) & 0xFF)});
    p.SetXDPI(200);
    p.SetYDPI(200);
    return p;
}

struct PictureType {
    const char* name;
    const char* extension;
    PictureFormat format;  // Unknown: a two-page TIFF
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PictureType. Without it a failing test would show the parameter as raw bytes.
void PrintTo(const PictureType& type, std::ostream* os)
{
    *os << type.name;
}

const PictureType kTypes[] = {
    {"Bmp", "bmp", PictureFormat::Bmp},     {"Jpeg", "jpg", PictureFormat::Jpg}, {"Tiff", "tif", PictureFormat::Tif},
    {"Png", "png", PictureFormat::Png},     {"Gif", "gif", PictureFormat::Gif},
    {"TwoPageTiff", "tif", PictureFormat::Unknown},
};

// GoogleTest's ASSERT macros need a function returning void. A failed one leaves only this helper;
// the caller carries on, with the failure recorded.
void WritePicture(const PictureType& type, const fs::path& file)
{
    if (type.format != PictureFormat::Unknown) {
        ASSERT_TRUE(Pattern(1).Save(file, type.format));
        return;
    }
    // The two pages get different seeds, so a lost or swapped page changes what a reader of the
    // whole file sees.
    CTiffPageWriter writer;
    ASSERT_TRUE(writer.Open(file));
    ASSERT_TRUE(writer.AddPage(Pattern(1)));
    ASSERT_TRUE(writer.AddPage(Pattern(2)));
    ASSERT_TRUE(writer.Close());
}

void WriteBytes(const fs::path& file, const std::string& bytes)
{
    // The temporary stream is closed at the end of this statement, so the bytes are in the file
    // before the caller's next step opens it.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

void FlipByte(const fs::path& file, size_t at)
{
    std::string bytes = ReadFileBytes(file);
    ASSERT_LT(at, bytes.size());
    // XOR with a non-zero value changes any byte, whatever it held, and the file keeps its length.
    bytes[at] = char(bytes[at] ^ 0x5A);
    WriteBytes(file, bytes);
}

size_t RecordOffset(const fs::path& file)
{
    // Gives the first place where the magic occurs, or npos when there is none; callers must rule
    // out npos before calculating with it.
    return ReadFileBytes(file).find(RecordMagic);
}

// Each reader's view of the decoded pixels, as comparable bytes.
std::string OurPixels(const fs::path& file)
{
    CPicture p;
    if (!p.Load(file))
        return "unreadable";
    // The dimensions go in front so that two pictures with the same bytes but another shape do not
    // compare equal.
    return std::to_string(p.GetWidth()) + "x" + std::to_string(p.GetHeight()) + ":" +
           std::string(reinterpret_cast<const char*>(p.GetBits()), p.GetSize());
}

std::string ImageMagickPixels(const fs::path& file)
{
    // Every page of the file, as 8-bit RGB samples.
    std::string out;
    // The raw output has no header: 23 * 13 * 3 = 897 bytes for one page and 1794 for the two-page
    // TIFF.
    const int status = test::RunProgram({"convert", file.string(), "-depth", "8", "rgb:-"}, &out);
    return status == 0 ? out : "unreadable";
}

std::string QtPixels(const fs::path& file)
{
    QImage image(QString::fromStdString(file.string()));
    if (image.isNull())
        return "unreadable";
    // Qt picks the format by file type, a palette for a GIF for instance; converting gives three
    // bytes per pixel in every case.
    image = image.convertToFormat(QImage::Format_RGB888);
    std::string out;
    // QImage pads each line to a multiple of four bytes, here 69 bytes to 72. Copying line by line
    // leaves out the padding, whose content is not part of the picture.
    for (int y = 0; y < image.height(); ++y)
        out.append(reinterpret_cast<const char*>(image.constScanLine(y)), size_t(image.width()) * 3);
    return out;
}

// Runs each test once per picture type, with a fresh folder, a freshly opened library and an
// unsigned picture in file_. The desks are subfolders of that folder, so changing XDG_CONFIG_HOME
// makes the same process act as another user with other keys.
class ImageCheckTest : public testing::TestWithParam<PictureType> {
protected:
    static void SetUpTestSuite() { app_.Start(); }
    static void TearDownTestSuite() { app_.Stop(); }

    void SetUp() override
    {
        // After a fatal failure in SetUp GoogleTest does not run the test body, so no test calls
        // through a null pointer.
        ASSERT_TRUE(library_.Loaded()) << dlerror();
        // Must come before any Sign, so that keys are made in the temporary folder and not in the
        // configuration of whoever runs the tests.
        UseDesk("deskA");
        file_ = folder_ / (std::string("page.") + GetParam().extension);
        WritePicture(GetParam(), file_);
    }
    void TearDown() override { unsetenv("XDG_CONFIG_HOME"); }

    // The user's configuration folder, where the library keeps its keys.
    void UseDesk(const std::string& desk) { setenv("XDG_CONFIG_HOME", (folder_ / desk).c_str(), 1); }
    // The last part must equal the folder name the library itself adds below XDG_CONFIG_HOME, or
    // the key copied in OnlyTrustedKeysVerify would not be found.
    fs::path DeskFolder(const std::string& desk) const { return folder_ / desk / "PellCapdesk"; }

    static test::SuiteGuiApplication app_;
    TempFolder folder_{"imagecheck"};
    ImageCheckLibrary library_;
    fs::path file_;
};

test::SuiteGuiApplication ImageCheckTest::app_;

TEST_P(ImageCheckTest, SignedFileVerifiesAndAnUnsignedOneDoesNot)
{
    EXPECT_EQ(library_.Check(file_), ZOR_CHECK_NOT_SIGNED);
    ASSERT_EQ(library_.Sign(file_), ZOR_SIGN_DONE);
    EXPECT_EQ(library_.Check(file_), ZOR_CHECK_INTACT);
}

TEST_P(ImageCheckTest, OneChangedByteAnywhereIsNotVerified)
{
    ASSERT_EQ(library_.Sign(file_), ZOR_SIGN_DONE);
    const std::string signedBytes = ReadFileBytes(file_);
    const size_t record = RecordOffset(file_);
    ASSERT_NE(record, std::string::npos);
    struct Place {
        const char* what;
        size_t at;
    };
    // The middle of the larger stretch of picture data beside the signature block.
    const size_t afterRecord = record + RecordBytes;
    // For example, in a file of 1000 bytes with a record from 40 to 200, 40 is less than the 800
    // bytes behind it, so the place is (200 + 1000) / 2 = 600. With a record from 800 to 960 the
    // 800 bytes before it win and the place is 400.
    const size_t pixels = record > signedBytes.size() - afterRecord ? record / 2 : (afterRecord + signedBytes.size()) / 2;
    // These cover the picture's own bytes, the inside of the record and its neighbours on both
    // sides. The neighbours exist only if the record is neither first nor last in the file;
    // FlipByte's range check fails otherwise.
    const Place places[] = {
        {"header", 6},
        {"pixels", pixels},
        {"last byte of the file", signedBytes.size() - 1},
        {"signer's key", record + RecordMagic.size() + 2 + 5},
        {"signature", record + RecordBytes - 1},
        {"byte before the record", record - 1},
        {"byte after the record", afterRecord},
    };
    for (const Place& p : places) {
        SCOPED_TRACE(p.what);
        // Starts again from the signed bytes, so that exactly one byte is wrong in each round.
        WriteBytes(file_, signedBytes);
        FlipByte(file_, p.at);
        EXPECT_NE(library_.Check(file_), ZOR_CHECK_INTACT);
    }
}

TEST_P(ImageCheckTest, SigningTwiceLeavesOneSignature)
{
    ASSERT_EQ(library_.Sign(file_), ZOR_SIGN_DONE);
    // Measured after the first signing: a second one that appended its record instead of replacing
    // the first would make the file longer.
    const size_t onceSize = ReadFileBytes(file_).size();
    ASSERT_EQ(library_.Sign(file_), ZOR_SIGN_DONE);
    const std::string twice = ReadFileBytes(file_);
    EXPECT_EQ(twice.size(), onceSize);
    EXPECT_EQ(imagecheck::SplitSignature(twice).Records.size(), 1u);
    EXPECT_EQ(library_.Check(file_), ZOR_CHECK_INTACT);
}

TEST_P(ImageCheckTest, PixelsAreUnchangedForEveryReader)
{
    const bool tiff = std::string(GetParam().extension) == "tif";
    // All readings of the unsigned picture have to be taken before Sign, which changes file_ in
    // place.
    const std::string ours = OurPixels(file_);
    const std::string magick = ImageMagickPixels(file_);
    const std::string qt = tiff ? "" : QtPixels(file_);
    const fs::path unsignedCopy = folder_ / (std::string("copy.") + GetParam().extension);
    fs::copy_file(file_, unsignedCopy);
    ASSERT_EQ(library_.Sign(file_), ZOR_SIGN_DONE);

    // Without this check a reader that fails both before and after signing would compare
    // "unreadable" with itself and pass.
    ASSERT_NE(ours, "unreadable");
    EXPECT_EQ(OurPixels(file_), ours);
    ASSERT_NE(magick, "unreadable");
    EXPECT_EQ(ImageMagickPixels(file_), magick);
    if (!tiff) {
        ASSERT_NE(qt, "unreadable");
        EXPECT_EQ(QtPixels(file_), qt);
    } else {
        // libtiff's own comparison of every page's data and tags.
        EXPECT_EQ(test::RunProgram({"tiffcmp", unsignedCopy.string(), file_.string()}), 0);
    }
}

TEST_P(ImageCheckTest, OnlyTrustedKeysVerify)
{
    // This signing also makes desk A's key pair, whose public half is copied to desk B below.
    ASSERT_EQ(library_.Sign(file_), ZOR_SIGN_DONE);
    // Another desk does not know desk A's key …
    UseDesk("deskB");
    EXPECT_EQ(library_.Check(file_), ZOR_CHECK_UNTRUSTED);
    // … until desk A's public key is placed among its trusted keys.
    fs::create_directories(DeskFolder("deskB") / "trusted-keys");
    fs::copy_file(DeskFolder("deskA") / "signing.pub", DeskFolder("deskB") / "trusted-keys" / "deskA.pub");
    EXPECT_EQ(library_.Check(file_), ZOR_CHECK_INTACT);

    // A file re-signed by an unknown desk no longer verifies at desk A.
    UseDesk("deskC");
    // Desk C's record takes the place of desk A's, so desk A finds only a key it does not know,
    // although it once signed this file itself.
    ASSERT_EQ(library_.Sign(file_), ZOR_SIGN_DONE);
    UseDesk("deskA");
    EXPECT_EQ(library_.Check(file_), ZOR_CHECK_UNTRUSTED);
}

TEST_P(ImageCheckTest, AFailedWriteLeavesTheOriginal)
{
    // The key exists beforehand; then the file-size limit makes the signed copy fail
    // part-way, as a full disk does.
    const fs::path other = folder_ / "other.png";
    ASSERT_TRUE(Pattern(3).Save(other, PictureFormat::Png));
    ASSERT_EQ(library_.Sign(other), ZOR_SIGN_DONE);
    const std::string original = ReadFileBytes(file_);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Writing beyond the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored the write call fails with an error that the library can report.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // A signed copy is longer than the original, so its first original.size() bytes fit and the
    // rest do not. Only the soft limit is lowered; the hard one stays, which is what allows
    // raising it again.
    small.rlim_cur = original.size();
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const int result = library_.Sign(file_);
    // Limit and signal handling apply to the whole process, so both are restored before anything
    // else is checked or written.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(result, ZOR_SIGN_WRITE_FAILED);
    EXPECT_EQ(ReadFileBytes(file_), original);
    std::set<std::string> names;
    // Desk A's configuration is a subfolder and is passed over; a leftover temporary file would
    // show up as a third name.
    for (const auto& e : fs::directory_iterator(folder_.Path()))
        if (e.is_regular_file())
            names.insert(e.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{file_.filename().string(), "other.png"}));  // no temporary left
}

// The names become part of the test names, so entries of kTypes need unique names made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(EveryPictureType, ImageCheckTest, testing::ValuesIn(kTypes),
                         [](const testing::TestParamInfo<PictureType>& info) { return std::string(info.param.name); });

class ImageCheckInputs : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(library_.Loaded());
        setenv("XDG_CONFIG_HOME", folder_.File("desk").c_str(), 1);
    }
    void TearDown() override { unsetenv("XDG_CONFIG_HOME"); }
    TempFolder folder_{"imagecheck-inputs"};
    ImageCheckLibrary library_;
};

TEST_F(ImageCheckInputs, FilesThatCannotCarryASignatureStayUntouched)
{
    struct Case {
        const char* name;
        std::string bytes;
        int checkResult;
        int signResult;
    };
    std::vector<uint8_t> jpeg;
    ASSERT_TRUE(Pattern(1).Encode(jpeg, PictureFormat::Jpg));
    // Check separates an unknown type (unsupported) from a known one with a broken structure
    // (altered), while Sign refuses both alike. The PNG text needs its explicit length of 16, that
    // is 8 + 4 + 4 bytes, because a plain literal would end at the first zero byte.
    const Case cases[] = {
        {"a.pdf", "%PDF-1.4\n%%EOF\n", ZOR_CHECK_UNSUPPORTED, ZOR_SIGN_UNSUPPORTED},
        {"notes.txt", "plain text", ZOR_CHECK_UNSUPPORTED, ZOR_SIGN_UNSUPPORTED},
        {"empty.jpg", "", ZOR_CHECK_UNSUPPORTED, ZOR_SIGN_UNSUPPORTED},
        // A JPEG cut off inside its header segments.
        {"cut.jpg", std::string(reinterpret_cast<const char*>(jpeg.data()), 30), ZOR_CHECK_ALTERED,
         ZOR_SIGN_UNSUPPORTED},
        // A PNG without its end chunk.
        {"cut.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\0IHDR", 16), ZOR_CHECK_ALTERED, ZOR_SIGN_UNSUPPORTED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = folder_ / c.name;
        WriteBytes(file, c.bytes);
        EXPECT_EQ(library_.Check(file), c.checkResult);
        EXPECT_EQ(library_.Sign(file), c.signResult);
        EXPECT_EQ(ReadFileBytes(file), c.bytes);
    }
    EXPECT_EQ(library_.Check(folder_ / "missing.jpg"), ZOR_CHECK_UNREADABLE);
    EXPECT_EQ(library_.Sign(folder_ / "missing.jpg"), ZOR_SIGN_UNREADABLE);
    EXPECT_EQ(library_.Check(folder_.Path()), ZOR_CHECK_UNREADABLE);
    // Shows that Sign did not create the file it was unable to read.
    EXPECT_FALSE(fs::exists(folder_ / "missing.jpg"));
}

TEST_F(ImageCheckInputs, NoKeyIsMadeWithoutAConfigurationFolder)
{
    const fs::path file = folder_ / "a.png";
    ASSERT_TRUE(Pattern(1).Save(file, PictureFormat::Png));
    const std::string before = ReadFileBytes(file);
    unsetenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    // Copied at once, because the pointer from getenv need not stay valid after unsetenv.
    const std::string savedHome = home ? home : "";
    unsetenv("HOME");
    EXPECT_EQ(library_.Sign(file), ZOR_SIGN_NO_KEY);
    if (!savedHome.empty())
        setenv("HOME", savedHome.c_str(), 1);
    EXPECT_EQ(ReadFileBytes(file), before);
}

// Defined dynamic symbols of the library as nm lists them (functions and data).
std::set<std::string> DefinedDynamicSymbols(const std::string& file)
{
    std::string listing;
    // An impossible symbol name makes the comparison fail visibly and cannot be mistaken for a
    // library without exports.
    if (test::RunProgram({"nm", "-D", "--defined-only", file}, &listing) != 0)
        return {"nm failed"};
    std::set<std::string> names;
    size_t from = 0;
    while (from < listing.size()) {
        // A last line without a newline gives npos, which min brings down to the size; from then
        // passes the end and the loop stops.
        const size_t end = std::min(listing.find('\n', from), listing.size());
        char type = 0;
        char name[400] = {};
        // In "0000 T CheckFile" the address is skipped and not counted, so two conversions mean a
        // complete line. The width 399 leaves room for the terminator, and type A, absolute
        // symbols such as version names, is left out.
        if (std::sscanf(listing.substr(from, end - from).c_str(), "%*s %c %399s", &type, name) == 2 && type != 'A')
            names.insert(name);
        from = end + 1;
    }
    return names;
}

TEST(ImageCheckExports, ExactlyTheTwoEntryPoints)
{
    if (!test::HaveProgram("nm"))
        GTEST_SKIP() << "nm not installed";
    EXPECT_EQ(DefinedDynamicSymbols(PELL_IMAGECHECK_LIBRARY_FILE),
              (std::set<std::string>{"AddLicesneToFile", "CheckFile"}));
}

}  // namespace
}  // namespace pell
