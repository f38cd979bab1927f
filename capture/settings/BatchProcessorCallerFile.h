#pragma once
// The batch processor's caller file BatchProcessorCallerConfig.xml, kept in the
// batch processor's folder. It tells the batch processor which programs of the
// suite may hand it files:
//   <?xml version="1.0" encoding="utf-8"?>
//   <root>
//   <PellCapdeskCaller>True</PellCapdeskCaller>
//   <PellTWAINCaller>True</PellTWAINCaller>
//   <PellFileImportCaller>True</PellFileImportCaller>
//   </root>
// A missing file, root or child counts as "True". Writing keeps the other callers'
// texts as they were read (and any further children after the three), and replaces
// the file atomically.

#include <string>
#include <utility>
#include <vector>

namespace pell {

class CXmlDocument;

struct BatchCallerEntries {
    std::string Capdesk = "True";
    std::string Twain = "True";
    std::string FileImport = "True";
    // Children the file holds beyond the three, kept in their order.
    std::vector<std::pair<std::string, std::string>> Others;
};

// The folder of the batch processor's program path (up to its last "/"; a doubled
// separator before the name counts as one) joined with the file name; empty when
// the path has no folder.
std::string BatchProcessorCallerFile(const std::string& batchProcessorPath);

BatchCallerEntries ReadBatchCallers(const std::string& file);
// The same on a document already parsed (the file's content).
BatchCallerEntries ReadBatchCallers(CXmlDocument& xml);
// The content WriteBatchCallers writes.
std::string BatchCallersText(const BatchCallerEntries& entries);
// True when the file was replaced.
bool WriteBatchCallers(const std::string& file, const BatchCallerEntries& entries);

// Whether this program's entry is exactly "True" (the batch processor takes its files).
bool CapdeskCallerEnabled(const std::string& file);
// Rewrites the file with this program's entry "True" or "False"; true when written.
bool SetCapdeskCallerEnabled(const std::string& file, bool enabled);

}  // namespace pell
