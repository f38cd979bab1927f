#include "capture/app/CommandLine.h"

#include "capture/app/AppContext.h"
#include "capture/settings/UIConfig.h"
#include "platform/fs/UserFolders.h"

#include <filesystem>
#include <system_error>

namespace pell {

std::vector<std::string> SplitCommandLine(std::string_view tail)
{
    std::vector<std::string> fields;
    size_t semicolon;
    while ((semicolon = tail.find(';')) != std::string_view::npos && semicolon > 0) {
        fields.emplace_back(tail.substr(0, semicolon));
        tail.remove_prefix(semicolon + 1);
    }
    fields.emplace_back(tail);
    return fields;
}

void ApplyCommandLine(std::string_view tail, CAppContext& context, CUIConfig& texts)
{
    const std::vector<std::string> fields = SplitCommandLine(tail);
    texts.LoadLanguage(fields[0]);
    if (fields.size() > 1 && !fields[1].empty()) {
        std::string folder = fields[1];
        // "/" itself stays: without its separator the root would be no path at all.
        if (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        if (size_t semicolon = folder.find(';'); semicolon != std::string::npos)
            folder.resize(semicolon);
        context.FilePath = folder;
    }
    std::error_code ec;
    if (context.FilePath.empty() || !std::filesystem::exists(context.FilePath, ec))
        context.FilePath = UserDocumentsFolder().string();
}

}  // namespace pell
