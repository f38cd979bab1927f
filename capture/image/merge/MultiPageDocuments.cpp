/*
 * Builds multi-page TIFF and PDF documents by opening a writer on the target path, feeding it
 * pages in list order and closing it. The two functions that return a path tolerate inputs that
 * give no page, while the two that return a MergedPicturesResult stop at the first one and name
 * it. In every function the document counts as written only once Close has succeeded.
 */
#include "capture/image/merge/MultiPageDocuments.h"

#include "capture/image/pdf/OnePagePdf.h"
#include "capture/image/pdf/PdfWriter.h"
#include "platform/fs/RemoveFile.h"
#include "platform/picture/Picture.h"
#include "platform/picture/TiffPageWriter.h"



namespace pell {

std::string WriteMultiPageTiff(const std::vector<std::string>& files, const std::string& path)
{
    if (files.empty())
        return {};
    CTiffPageWriter writer;
    if (!writer.Open(path))
        return {};
    bool failed = false;
    for (const std::string& file : files) {
        CPicture page;
        // If every file is skipped here, Close is reached without a page, and the empty result
        // then depends on Close returning false.
        if (!page.Load(file) || !page.IsValid())
            continue;
        if (!writer.AddPage(page)) {
            failed = true;
            break;
        }
    }
    if (failed) {
        writer.Abandon();
        return {};
    }
    return writer.Close() ? path : std::string();
}

std::string WriteMultiPagePdf(const std::vector<std::string>& files, const std::string& path,
                              IPageTextSource* textSource)
{
    if (files.empty())
        return {};
    PdfWriter writer;
    if (!writer.Open(path))
        return {};
    writer.SetTextSource(textSource);
    // Deletion waits until after Close because names can repeat: p1.tif and p1.pdf both map to
    // p1.jpg, and deleting it after the first page would leave nothing for the second.
    std::vector<std::string> added;
    for (const std::string& file : files) {
        const std::string jpeg = PageJpegOf(file);
        if (writer.AddImage(jpeg))
            added.push_back(jpeg);
    }
    if (added.empty()) {
        writer.Abandon();
        return {};
    }
    if (!writer.Close())
        return {};
    for (const std::string& jpeg : added)
        RemoveRegularFile(jpeg);
    return path;
}

namespace {

// The result of a merge whose document could not be written at `path`.
MergedPicturesResult WriteFailure(const std::string& path, int error)
{
    MergedPicturesResult result;
    result.failedFile = path;
    result.error = error;
    return result;
}

// The result of a merge stopped by an input that could not be read.
MergedPicturesResult ReadFailure(const std::string& file)
{
    // Error 0 means no errno applies; failedFile then names the input instead of the document.
    return WriteFailure(file, 0);
}

}  // namespace

MergedPicturesResult WritePdfOfPictures(const std::vector<std::string>& files, const std::string& path,
                                        IPageTextSource* textSource)
{
    // An empty list leaves written false and failedFile empty, which sets it apart from a failed
    // merge.
    if (files.empty())
        return {};
    PdfWriter writer;
    if (!writer.Open(path))
        return WriteFailure(path, writer.Error());
    writer.SetTextSource(textSource);
    for (const std::string& file : files) {
        if (writer.AddPicture(file))
            continue;
        // A page that failed to be written (not read) is a failure of the document.
        const int error = writer.Error();
        // The error is copied before Abandon, so the choice below does not depend on what Abandon
        // leaves in the writer.
        writer.Abandon();
        return error ? WriteFailure(path, error) : ReadFailure(file);
    }
    // A recorded error skips Close, so a document with a failed write is not completed.
    if (writer.Error() || !writer.Close()) {
        const int error = writer.Error();
        writer.Abandon();
        return WriteFailure(path, error);
    }
    MergedPicturesResult result;
    result.textPages = writer.TextPageCount();
    result.written = true;
    return result;
}

MergedPicturesResult WriteTiffOfPictures(const std::vector<std::string>& files, const std::string& path)
{
    if (files.empty())
        return {};
    CTiffPageWriter writer;
    if (!writer.Open(path))
        return WriteFailure(path, writer.Error());
    for (const std::string& file : files) {
        std::vector<uint8_t> bytes;
        // An unreadable file counts as 0 pages and so fails like one without pages. All pages are
        // decoded from this one buffer: for three pages p runs 0, 1, 2, and a failure at 2 ends
        // the whole merge.
        const int pages = ReadPictureFile(file, bytes) ? CountPicturePages(bytes.data(), bytes.size()) : 0;
        if (pages == 0)
            return ReadFailure(file);
        for (int p = 0; p < pages; ++p) {
            CPicture page;
            if (!page.DecodePage(bytes.data(), bytes.size(), p) || !page.IsValid())
                return ReadFailure(file);
            if (!writer.AddPage(page))
                return WriteFailure(path, writer.Error());
        }
    }
    if (!writer.Close())
        return WriteFailure(path, writer.Error());
    MergedPicturesResult result;
    result.written = true;
    return result;
}

}  // namespace pell
