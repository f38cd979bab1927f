/*
 * Merges pictures into one PDF in three stages: claim a file name by creating the file, write the
 * pages into it, and delete it again if no usable document results. The result's path is filled in
 * only at the very end, so an empty path covers every kind of failure.
 */
#include "capture/files/SelectionMerge.h"

#include "capture/image/naming/FileNaming.h"
#include "capture/image/pdf/PdfWriter.h"
#include "platform/fs/RemoveFile.h"
#include "platform/fs/UniqueFd.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>

namespace pell {

std::string MergedPdfBaseName(const std::string& folder, std::time_t now)
{
    // A time of 0 gives "19700101000000" after the folder and slash.
    std::tm utc{};
    gmtime_r(&now, &utc);
    char name[32];
    std::snprintf(name, sizeof name, "%d%.2d%.2d%.2d%.2d%.2d", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                  utc.tm_hour, utc.tm_min, utc.tm_sec);
    return folder + "/" + name;
}

namespace {

// Creates the first free "<base>[_n].pdf" exclusively, so that two merges never
// end up writing the same file; empty when none can be created.
std::string ReserveMergedPdf(const std::string& folder, std::time_t now)
{
    const std::string base = MergedPdfBaseName(folder, now);
    const std::string baseName = base.substr(folder.size() + 1);
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const std::string path = folder + "/" + FreeName(folder, baseName) + ".pdf";
        // Another process may take the name between the FreeName lookup and this call. O_EXCL then
        // fails with EEXIST and the next round looks for a new name; any other error ends the
        // search. The descriptor closes on return, leaving an empty file that holds the name.
        UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (fd)
            return path;
        if (errno != EEXIST)
            return {};
    }
    return {};
}

}  // namespace

MergedPdf MergePicturesToPdf(const std::vector<std::string>& files, const std::string& folder, std::time_t now)
{
    MergedPdf result;
    const std::string path = ReserveMergedPdf(folder, now);
    if (path.empty())
        return result;
    PdfWriter writer;
    if (!writer.Open(path)) {
        RemoveRegularFile(path);
        return result;
    }
    for (const std::string& file : files)
        writer.AddImage(file);
    const int pages = writer.PageCount();
    // Close comes first in the condition so that the writer has finished with the file, even with
    // no pages, before it is removed.
    if (!writer.Close() || pages == 0) {
        RemoveRegularFile(path);
        return result;
    }
    result.Path = path;
    result.Pages = pages;
    return result;
}

}  // namespace pell
