#include "capture/image/ocr/TextDocument.h"

#include "capture/image/ocr/PageRecogniser.h"
#include "platform/fonts/Utf8.h"

#include <cstdint>

namespace pell {
namespace {

// Appends the UTF-8 text of one line to `out` in RTF: control characters of RTF
// escaped, everything beyond ASCII as \uN? with N the signed 16-bit code unit (code
// points beyond 16 bits as their two surrogates).
void AppendRtfText(const std::string& utf8, std::string& out)
{
    const auto unit = [&out](uint32_t u) { out += "\\u" + std::to_string(int16_t(uint16_t(u))) + "?"; };
    for (char32_t code : DecodeUtf8(utf8)) {
        if (code < 0x80) {
            if (code == '\\' || code == '{' || code == '}')
                out += '\\';
            if (code >= 0x20)
                out += char(code);
        } else if (code > 0xFFFF) {
            code -= 0x10000;
            unit(0xD800 + (code >> 10));
            unit(0xDC00 + (code & 0x3FF));
        } else {
            unit(code);
        }
    }
}

}  // namespace

std::string RtfDocument(const std::vector<PageText>& pages)
{
    std::string out = "{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0"
                      "{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}}\n\\f0\\fs22\n";
    for (size_t p = 0; p < pages.size(); ++p) {
        if (p > 0)
            out += "\\page\n";
        const std::string text = PlainText(pages[p]);
        size_t start = 0;
        for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
            AppendRtfText(text.substr(start, end - start), out);
            out += "\\par\n";
            start = end + 1;
        }
    }
    return out + "}\n";
}

std::string PlainTextDocument(const std::vector<PageText>& pages)
{
    std::string out;
    for (size_t p = 0; p < pages.size(); ++p) {
        if (p > 0)
            out += '\f';
        out += PlainText(pages[p]);
    }
    return out;
}

}  // namespace pell
