/*
 * Splits each argument into file paths in one left-to-right scan and joins the results in argument
 * order. Each pass skips one separator or takes one entry, quoted or plain, and moves the index
 * past it.
 */
#include "outside/viewer/ViewerArguments.h"

namespace pell::viewer {

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view Trimmed(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

}  // namespace

std::vector<std::string> ParseFileList(std::string_view text)
{
    std::vector<std::string> files;
    size_t i = 0;
    while (i < text.size()) {
        if (IsBlank(text[i]) || text[i] == ';') {
            ++i;
            continue;
        }
        std::string_view entry;
        if (text[i] == '"') {
            const size_t close = text.find('"', i + 1);
            if (close == std::string_view::npos) {
                entry = text.substr(i + 1);
                i = text.size();
            } else {
                entry = text.substr(i + 1, close - i - 1);
                // No ";" is needed here: two quoted paths written directly after each other still
                // give two entries.
                i = close + 1;
            }
        } else {
            // Without a further ";" find returns npos, which min turns into the end of the text.
            // From "a b ;c" this takes "a b" and leaves i on the ";".
            const size_t end = std::min(text.find(';', i), text.size());
            entry = Trimmed(text.substr(i, end - i));
            i = end;
        }
        if (!entry.empty())
            files.emplace_back(entry);
    }
    return files;
}

std::vector<std::string> FilesFromArguments(const std::vector<std::string>& arguments)
{
    std::vector<std::string> files;
    for (const std::string& a : arguments)
        for (std::string& f : ParseFileList(a))
            files.push_back(std::move(f));
    return files;
}

}  // namespace pell::viewer
