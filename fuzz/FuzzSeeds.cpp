// Writes the seed inputs of every harness below OUT: small generated pictures in
// every format and depth, the shipped settings and language files of SOURCE/data,
// caller message blocks and card records of both sides.
// Usage: fuzz_seeds SOURCE OUT

#include "outside/cardsdk/UnisDll32.h"
#include "platform/ipc/CopyDataBlock.h"
#include "platform/picture/Picture.h"
#include "platform/picture/TiffPageWriter.h"
#include "platform/text/Utf16.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace pell;

namespace {

// Root of all the seed folders. main sets it before the first seed function runs, because Write
// builds each path from it.
fs::path out;

// Each harness has its own folder under the root, made on demand together with missing parents.
// The explicit size keeps zero bytes inside the data, and an existing file of the same name is
// replaced.
void Write(const std::string& harness, const std::string& name, const void* bytes, size_t size)
{
    fs::create_directories(out / harness);
    std::ofstream(out / harness / name, std::ios::binary).write(static_cast<const char*>(bytes), std::streamsize(size));
}

// A file that cannot be opened gives an empty vector, since the iterator of a closed stream equals
// the end iterator at once.
std::vector<uint8_t> ReadFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A small page with a gradient, at 1, 8 and 24 bits.
std::vector<CPicture> Pictures()
{
    std::vector<CPicture> pictures;
    // The order matters to PictureSeeds, which takes index 0 as the 24-bit page and index 2 as the
    // 1-bit page.
    for (int bpp : {24, 8, 1}) {
        CPicture p(13, 7, bpp);
        // The factors keep each channel within a byte: at the far corner x = 12 and y = 6 give
        // 228, 216 and 216. A width of 13 also makes a 1-bit row end partway through its second
        // byte.
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 13; ++x)
                p.SetPixelColor(x, y, Bgr{uint8_t(x * 19), uint8_t(y * 36), uint8_t((x + y) * 12)});
        p.SetXDPI(300);
        p.SetYDPI(300);
        pictures.push_back(p);
    }
    return pictures;
}

void PictureSeeds(const fs::path& source)
{
    const struct {
        const char* harness;
        PictureFormat format;
        const char* extension;
    } formats[] = {
        {"fuzz_picture_bmp", PictureFormat::Bmp, "bmp"}, {"fuzz_picture_jpeg", PictureFormat::Jpg, "jpg"},
        {"fuzz_picture_png", PictureFormat::Png, "png"}, {"fuzz_picture_tiff", PictureFormat::Tif, "tif"},
        {"fuzz_picture_gif", PictureFormat::Gif, "gif"},
    };
    // One counter runs through all depths, codecs and formats, so names stay distinct in
    // fuzz_pdf_page, where every format lands in the same folder.
    int n = 0;
    for (CPicture& picture : Pictures()) {
        for (TiffCodec codec : {TiffCodec::None, TiffCodec::CcittG4}) {
            picture.SetTiffCodec(codec);
            for (const auto& f : formats) {
                std::vector<uint8_t> bytes;
                // A combination the encoder turns down is skipped before the counter moves, so the
                // numbering has no gaps.
                if (!picture.Encode(bytes, f.format))
                    continue;
                const std::string name = "generated" + std::to_string(n++) + "." + f.extension;
                Write(f.harness, name, bytes.data(), bytes.size());
                Write("fuzz_pdf_page", name, bytes.data(), bytes.size());
            }
        }
    }
    // Two pages of different depth in one TIFF.
    const fs::path twoPages = out / "two-pages.tif";
    // The page writer works on a path rather than in memory, so the pages go through a temporary
    // file in the output root, which is read back only after Close has succeeded.
    CTiffPageWriter writer;
    const std::vector<CPicture> pictures = Pictures();
    if (writer.Open(twoPages) && writer.AddPage(pictures[0]) && writer.AddPage(pictures[2]) && writer.Close()) {
        const std::vector<uint8_t> bytes = ReadFile(twoPages);
        Write("fuzz_picture_tiff", "two-pages.tif", bytes.data(), bytes.size());
        Write("fuzz_pdf_page", "two-pages.tif", bytes.data(), bytes.size());
    }
    // Runs after a failed write too; removing a file that does not exist is not an error.
    fs::remove(twoPages);
    // The small shipped pictures.
    for (const char* shipped : {"data/Security.png", "data/PDF.bmp"}) {
        const std::vector<uint8_t> bytes = ReadFile(source / shipped);
        const std::string name = fs::path(shipped).filename().string();
        Write(name.ends_with(".png") ? "fuzz_picture_png" : "fuzz_picture_bmp", name, bytes.data(), bytes.size());
    }
}

// SettingsFuzzer takes its first byte modulo 6 to choose a reader. The table covers 0, 2, 3 and 4
// from shipped files; 1 and 5 are written out below as text.
void SettingsSeeds(const fs::path& source)
{
    // The selector byte of each file, as SettingsFuzzer.cpp reads it.
    const struct {
        uint8_t selector;
        const char* file;
    } files[] = {
        {0, "data/cfg/config.xml"},        {2, "data/cfg/UserInfoConfig.xml"},
        {3, "data/cfg/captureMode.xml"},   {4, "data/cfg/WaterMarkConfig.xml"},
    };
    for (const auto& f : files) {
        std::vector<uint8_t> bytes = ReadFile(source / f.file);
        // The harness parses from the second byte on, so the selector goes in front and the XML
        // itself stays unchanged.
        bytes.insert(bytes.begin(), f.selector);
        Write("fuzz_settings", fs::path(f.file).filename().string(), bytes.data(), bytes.size());
    }
    // Selector 1 leads to the working settings reader. The sample gives elements both attributes
    // and text, so mutations start from both forms.
    const std::string last = std::string(1, '\1') +
                             "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<LastSetting>\n<DPI>200</DPI>\n"
                             "<Resolution Width=\"2592\" Height=\"1944\">1</Resolution>\n"
                             "<NameType CusName=\"Doc\">0</NameType>\n"
                             "<CROPAREA Left=\"1\" Top=\"2\" Right=\"300\" Bottom=\"400\">1</CROPAREA>\n"
                             "<FilePath>/home/user/scans</FilePath>\n</LastSetting>\n";
    Write("fuzz_settings", "lastSetting.xml", last.data(), last.size());
    // Selector 5 reaches the default branch of the harness, the caller list. One entry is True,
    // one False and one has neither value.
    const std::string callers = std::string(1, '\5') +
                                "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n"
                                "<PellCapdeskCaller>True</PellCapdeskCaller>\n<PellTWAINCaller>False</PellTWAINCaller>\n"
                                "<Other>x</Other>\n</root>\n";
    Write("fuzz_settings", "BatchProcessorCallerConfig.xml", callers.data(), callers.size());
    // These get no selector byte, because LanguageFuzzer parses its input from the first byte.
    for (const char* file : {"data/lang/English_UIConfig.mrc", "data/lang/Language.xml"}) {
        const std::vector<uint8_t> bytes = ReadFile(source / file);
        Write("fuzz_language", fs::path(file).filename().string(), bytes.data(), bytes.size());
    }
}

void MessageSeeds()
{
    // The texts include an empty one and a path with Chinese characters, so the UTF-16 conversion
    // is seeded beyond ASCII.
    const struct {
        int32_t code;
        const char* text;
    } messages[] = {{203, "/home/user/scans/Doc_0001.jpg"}, {204, ""}, {205, "close"}, {207, "/tmp/中文/FileList.xml"}};
    int n = 0;
    for (const auto& m : messages) {
        const CopyDataWire wire = EncodeCopyDataWire(kCopyDataIdentifier, EncodeCopyDataBlock(m.code, Utf8ToUtf16(m.text), 1));
        Write("fuzz_caller_message", "message" + std::to_string(n++), wire.data(), wire.size());
    }
}

void CardSeeds()
{
    using namespace pell::cardsdk;
    // strncpy copies at most one byte less than the slot holds, so in a zero-filled record the
    // slot's last byte stays zero and the text is terminated.
    const auto put = [](std::vector<char>& record, int slot, const char* text) {
        std::strncpy(record.data() + SlotOffset(slot), text, kSlotBytes - 1);
    };
    // DecodeCardRecord tells the sides apart by the name slot, so filling it makes this record a
    // front.
    std::vector<char> front(kRecordBytes, '\0');
    put(front, kSlotName, "张三");
    put(front, kSlotSex, "男");
    put(front, kSlotBirth, "1990.05.07");
    put(front, kSlotNation, "汉");
    put(front, kSlotAddress, "北京市东城区");
    // Digits 7 to 14 are 19900507, the same day as the birth slot's 1990.05.07.
    put(front, kSlotIdNumber, "11010119900507123X");
    Write("fuzz_card_record", "front", front.data(), front.size());
    // The name slot stays zero here, which makes the decoder take the record as a back.
    std::vector<char> back(kRecordBytes, '\0');
    put(back, kSlotAuthority, "北京市公安局");
    put(back, kSlotValidFrom, "2010.01.01");
    put(back, kSlotValidTo, "2030.01.01");
    Write("fuzz_card_record", "back", back.data(), back.size());
}

}  // namespace

int main(int argc, char** argv)
{
    // argc counts the program name, so SOURCE and OUT make 3; any other count ends with code 2
    // before a file is written.
    if (argc != 3) {
        std::fprintf(stderr, "usage: fuzz_seeds SOURCE OUT\n");
        return 2;
    }
    const fs::path source = argv[1];
    out = argv[2];
    PictureSeeds(source);
    SettingsSeeds(source);
    MessageSeeds();
    CardSeeds();
    return 0;
}
