/*
 * Turns the command line text into a UI language and a storage folder. ApplyCommandLine splits the
 * text, loads the UI texts named by the first field or derived from the locale, and puts the
 * second field into the context's FilePath. The folder check comes last, so it also covers a path
 * that was already in the context.
 */
#include "capture/app/CommandLine.h"

#include "capture/app/AppContext.h"
#include "capture/settings/UIConfig.h"
#include "platform/fs/UserFolders.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace pell {

std::vector<std::string> SplitCommandLine(std::string_view tail)
{
    std::vector<std::string> fields;
    size_t semicolon;
    // "English;/scan" gives "English" and "/scan"; "English;;x" gives "English" and ";x", because
    // the rest then starts with a semicolon. A trailing semicolon, as in "English;", adds an empty
    // last field.
    while ((semicolon = tail.find(';')) != std::string_view::npos && semicolon > 0) {
        fields.emplace_back(tail.substr(0, semicolon));
        tail.remove_prefix(semicolon + 1);
    }
    fields.emplace_back(tail);
    return fields;
}

std::string LanguageForLocale(const char* lcAll, const char* lcMessages, const char* lang)
{
    std::string_view locale;
    for (const char* v : {lcAll, lcMessages, lang})
        if (v && *v) {
            locale = v;
            break;
        }
    // "zh", "zh_CN.UTF-8", "zh_TW", "zh_HK.Big5": language code "zh".
    const bool chinese = locale.substr(0, 2) == "zh" && (locale.size() == 2 || locale[2] == '_' ||
                                                          locale[2] == '.' || locale[2] == '@');
    return chinese ? std::string() : std::string("English");
}

std::string LanguageForLocale()
{
    return LanguageForLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

void ApplyCommandLine(std::string_view tail, CAppContext& context, CUIConfig& texts)
{
    const std::vector<std::string> fields = SplitCommandLine(tail);
    if (fields[0].empty()) {
        // No language asked for: the user's own, over the built-in Chinese texts.
        texts.FillDefaults();
        const std::string language = LanguageForLocale();
        if (!language.empty())
            texts.LoadLanguage(language);
    } else {
        texts.LoadLanguage(fields[0]);
    }
    if (fields.size() > 1 && !fields[1].empty()) {
        std::string folder = fields[1];
        // "/" itself stays: without its separator the root would be no path at all.
        if (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        // The splitter leaves a semicolon only in a field that starts with one, so ";x" is cut to
        // an empty folder and the fallback below applies.
        if (size_t semicolon = folder.find(';'); semicolon != std::string::npos)
            folder.resize(semicolon);
        context.FilePath = folder;
    }
    std::error_code ec;
    // With an error code exists() does not throw; a path that cannot be examined counts as absent.
    if (context.FilePath.empty() || !std::filesystem::exists(context.FilePath, ec))
        context.FilePath = UserDocumentsFolder().string();
}

}  // namespace pell
