#include "capture/image/pdf/PdfTextLayer.h"

#include "capture/image/pdf/PdfFile.h"
#include "platform/fonts/Utf8.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace pell {
namespace {

// Advance of every character in thousandths of the font size.
constexpr int kAdvance = 500;

// UTF-16 code units of `utf8` without spaces and control characters; characters
// beyond the basic plane and broken sequences become U+FFFD (two-byte CIDs hold one
// code unit each).
std::vector<uint16_t> CodeUnits(const std::string& utf8)
{
    std::vector<uint16_t> units;
    for (const char32_t code : DecodeUtf8(utf8))
        if (code > 0x20)
            units.push_back(code > 0xFFFF ? uint16_t(0xFFFD) : uint16_t(code));
    return units;
}

std::string Hex(const std::vector<uint16_t>& units)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out = "<";
    for (const uint16_t u : units)
        for (int shift = 12; shift >= 0; shift -= 4)
            out += digits[(u >> shift) & 0xF];
    return out + ">";
}

bool Deflate(const std::string& in, std::vector<uint8_t>& out)
{
    uLongf size = compressBound(uLong(in.size()));
    out.resize(size);
    if (compress2(out.data(), &size, reinterpret_cast<const Bytef*>(in.data()), uLong(in.size()), 9) != Z_OK)
        return false;
    out.resize(size);
    return true;
}

bool WriteDeflated(CPdfFile& file, int number, const std::string& dictionary, const std::string& data)
{
    std::vector<uint8_t> packed;
    return Deflate(data, packed) &&
           file.WriteStream(number, dictionary + " /Filter /FlateDecode", packed.data(), packed.size());
}

// Tesseract ships a TrueType font of one blank glyph (glyph 1) for exactly this use;
// without it the font is written without an embedded program.
std::vector<uint8_t> GlyphlessFontProgram()
{
    std::vector<std::string> folders;
    if (const char* prefix = std::getenv("TESSDATA_PREFIX"); prefix && *prefix) {
        folders.emplace_back(prefix);
        folders.emplace_back(std::string(prefix) + "/tessdata");
    }
    for (const char* f : {"/usr/share/tesseract-ocr/5/tessdata", "/usr/share/tesseract-ocr/4.00/tessdata",
                          "/usr/share/tessdata", "/usr/local/share/tessdata"})
        folders.emplace_back(f);
    for (const std::string& folder : folders) {
        std::ifstream in(folder + "/pdf.ttf", std::ios::binary);
        std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // The font is a few hundred bytes; anything large is not it.
        if (bytes.size() > 12 && bytes.size() < 65536)
            return bytes;
    }
    return {};
}

std::string ToUnicodeMap()
{
    std::string map =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
        "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
        "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    // Every code is its own Unicode value, in ranges that never cross a first byte
    // (surrogates excluded): at most 100 ranges per block.
    std::vector<std::string> ranges;
    for (int high = 0; high < 256; ++high) {
        if (high >= 0xD8 && high <= 0xDF)
            continue;
        char entry[48];
        std::snprintf(entry, sizeof entry, "<%02X00> <%02XFF> <%02X00>\n", high, high, high);
        ranges.emplace_back(entry);
    }
    for (size_t i = 0; i < ranges.size(); i += 100) {
        const size_t n = std::min<size_t>(100, ranges.size() - i);
        map += std::to_string(n) + " beginbfrange\n";
        for (size_t k = i; k < i + n; ++k)
            map += ranges[k];
        map += "endbfrange\n";
    }
    return map + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

}  // namespace

std::string TextLayerOperators(const PageText& text, double pointsPerPixelX, double pointsPerPixelY,
                               double pageHeight)
{
    std::string out;
    for (const TextLine& line : text.lines) {
        std::string lineOps;
        // One size for the whole line, its height, keeps its words on one line for
        // text extraction, and line spacing relative to it as in print.
        const int height = std::max({1, line.bottom - line.top, line.baseline - line.top});
        const double size = height * pointsPerPixelY;
        const double y = pageHeight - line.baseline * pointsPerPixelY;
        for (const TextWord& word : line.words) {
            const std::vector<uint16_t> units = CodeUnits(word.utf8);
            if (units.empty() || word.right <= word.left)
                continue;
            const double width = (word.right - word.left) * pointsPerPixelX;
            const double natural = double(units.size()) * kAdvance / 1000.0 * size;
            lineOps += PdfNumber(100.0 * width / natural) + " Tz 1 0 0 1 " + PdfNumber(word.left * pointsPerPixelX) +
                       " " + PdfNumber(y) + " Tm " + Hex(units) + " Tj\n";
        }
        if (!lineOps.empty())
            out += std::string(kTextLayerFontName) + " " + PdfNumber(size) + " Tf\n" + lineOps;
    }
    if (out.empty())
        return {};
    return "BT\n3 Tr\n" + out + "ET\n";
}

int WriteTextLayerFont(CPdfFile& file)
{
    const int type0 = file.Reserve();
    const int cidFont = file.Reserve();
    const int descriptor = file.Reserve();
    const int toUnicode = file.Reserve();
    const std::vector<uint8_t> program = GlyphlessFontProgram();
    std::string cidToGid = "/Identity";
    bool ok = true;
    int fontFile = 0;
    if (!program.empty()) {
        fontFile = file.Reserve();
        const int map = file.Reserve();
        ok = file.WriteStream(fontFile, "/Length1 " + std::to_string(program.size()), program.data(), program.size());
        // Every character is drawn with the font's one blank glyph.
        std::string gids(size_t(65536) * 2, '\0');
        for (size_t i = 1; i < gids.size(); i += 2)
            gids[i] = '\1';
        ok = ok && WriteDeflated(file, map, "", gids);
        cidToGid = std::to_string(map) + " 0 R";
    }
    ok = ok && file.WriteObject(type0, "<< /Type /Font /Subtype /Type0 /BaseFont /GlyphLessFont /Encoding /Identity-H"
                                       " /DescendantFonts [ " + std::to_string(cidFont) + " 0 R ] /ToUnicode " +
                                           std::to_string(toUnicode) + " 0 R >>");
    ok = ok && file.WriteObject(cidFont, "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /GlyphLessFont"
                                         " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
                                         " /FontDescriptor " + std::to_string(descriptor) + " 0 R /DW " +
                                             std::to_string(kAdvance) + " /CIDToGIDMap " + cidToGid + " >>");
    ok = ok && file.WriteObject(descriptor, "<< /Type /FontDescriptor /FontName /GlyphLessFont /Flags 5"
                                            " /FontBBox [ 0 -200 " + std::to_string(kAdvance) + " 800 ]"
                                            " /ItalicAngle 0 /Ascent 800 /Descent -200 /CapHeight 800 /StemV 80" +
                                                (fontFile ? " /FontFile2 " + std::to_string(fontFile) + " 0 R" : "") +
                                                " >>");
    ok = ok && WriteDeflated(file, toUnicode, "", ToUnicodeMap());
    return ok ? type0 : 0;
}

}  // namespace pell
