/*
 * Finds, reads and rewrites a small XML file of caller switches. Reading starts from entries that
 * default to "True" and overwrites those the file holds; writing builds the whole document anew.
 * Changing one switch therefore reads first, so that the other texts survive.
 */
#include "capture/settings/BatchProcessorCallerFile.h"

#include "platform/fs/AtomicFile.h"
#include "platform/xml/XmlDocument.h"

namespace pell {

namespace {
constexpr const char* kFileName = "BatchProcessorCallerConfig.xml";
constexpr const char* kCapdesk = "PellCapdeskCaller";
constexpr const char* kTwain = "PellTWAINCaller";
constexpr const char* kFileImport = "PellFileImportCaller";
}  // namespace

std::string BatchProcessorCallerFile(const std::string& batchProcessorPath)
{
    const size_t slash = batchProcessorPath.rfind('/');
    if (slash == std::string::npos)
        return {};
    std::string folder = batchProcessorPath.substr(0, slash);
    // For "/opt/bp//run" the folder "/opt/bp/" is trimmed to "/opt/bp"; for "/run" it is empty and
    // the file lands directly under "/".
    while (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    return folder + "/" + kFileName;
}

BatchCallerEntries ReadBatchCallers(const std::string& file)
{
    CXmlDocument xml;
    return xml.Load(file) ? ReadBatchCallers(xml) : BatchCallerEntries{};
}

BatchCallerEntries ReadBatchCallers(CXmlDocument& xml)
{
    BatchCallerEntries entries;
    if (!xml.FindElem("root"))
        return entries;
    xml.IntoElem();
    // Each of the three is the first child of its name; every other child is kept.
    bool seen[3] = {false, false, false};
    std::string* fields[3] = {&entries.Capdesk, &entries.Twain, &entries.FileImport};
    const char* names[3] = {kCapdesk, kTwain, kFileImport};
    while (xml.FindElem()) {
        const std::string name = xml.GetTagName();
        bool known = false;
        // A repeated PellTWAINCaller finds seen[1] set and goes to Others. BatchCallersText writes
        // Others after the three, so the next read sorts both the same way.
        for (int i = 0; i < 3; ++i)
            if (name == names[i] && !seen[i]) {
                *fields[i] = xml.GetData();
                seen[i] = known = true;
                break;
            }
        if (!known)
            entries.Others.emplace_back(name, xml.GetData());
    }
    return entries;
}

std::string BatchCallersText(const BatchCallerEntries& entries)
{
    CXmlDocument xml;
    xml.AddElem("root");
    xml.IntoElem();
    xml.AddElem(kCapdesk, entries.Capdesk);
    xml.AddElem(kTwain, entries.Twain);
    xml.AddElem(kFileImport, entries.FileImport);
    for (const auto& [name, text] : entries.Others)
        xml.AddElem(name, text);
    return xml.ToString();
}

bool WriteBatchCallers(const std::string& file, const BatchCallerEntries& entries)
{
    return !file.empty() && WriteFileAtomically(file, BatchCallersText(entries));
}

bool CapdeskCallerEnabled(const std::string& file)
{
    // The comparison is case-sensitive: "true" counts as disabled, while a missing file counts as
    // enabled through the default.
    return ReadBatchCallers(file).Capdesk == "True";
}

bool SetCapdeskCallerEnabled(const std::string& file, bool enabled)
{
    // When the file cannot be loaded, the defaults stand in and the other two callers are written
    // as "True".
    BatchCallerEntries entries = ReadBatchCallers(file);
    entries.Capdesk = enabled ? "True" : "False";
    return WriteBatchCallers(file, entries);
}

}  // namespace pell
