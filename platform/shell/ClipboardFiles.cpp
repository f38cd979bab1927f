/*
 * Turns paths into percent-encoded file URIs and joins them into two clipboard list formats.
 * UriList ends each entry with a line break, while GnomeCopiedFiles puts one before each entry and
 * so has none at the end.
 */
#include "platform/shell/ClipboardFiles.h"

#include <cctype>

namespace pell {

std::string PercentEncodedPath(const std::string& path)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string uri;
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~')
            uri += char(c);
        else {
            // High half of the byte first: a blank, 0x20, becomes "%20".
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri;
}

std::string FileUri(const std::string& absolutePath)
{
    return "file://" + PercentEncodedPath(absolutePath);
}

std::string UriList(const std::vector<std::string>& paths)
{
    std::string text;
    for (const std::string& p : paths)
        text += FileUri(p) + "\r\n";
    return text;
}

std::string GnomeCopiedFiles(const std::vector<std::string>& paths)
{
    std::string text = "copy";
    for (const std::string& p : paths)
        text += "\n" + FileUri(p);
    return text;
}

}  // namespace pell
