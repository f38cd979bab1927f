#include "capture/image/merge/MultiPageDocuments.h"

#include "capture/image/pdf/OnePagePdf.h"
#include "capture/image/pdf/PdfWriter.h"
#include "platform/fs/RemoveFile.h"
#include "platform/picture/Picture.h"
#include "platform/picture/TiffPageWriter.h"

#include <algorithm>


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

MergedPicturesResult WritePdfOfPictures(const std::vector<std::string>& files, const std::string& path,
                                        IPageTextSource* textSource)
{
    MergedPicturesResult result;
    if (files.empty())
        return result;
    PdfWriter writer;
    if (!writer.Open(path)) {
        result.failedFile = path;
        result.error = writer.Error();
        return result;
    }
    writer.SetTextSource(textSource);
    for (const std::string& file : files) {
        if (!writer.AddPicture(file)) {
            result.failedFile = file;
            break;
        }
    }
    if (!result.failedFile.empty() || writer.Error()) {
        // A page that failed to be written (not read) is a failure of the document.
        if (writer.Error()) {
            result.failedFile = path;
            result.error = writer.Error();
        }
        writer.Abandon();
        return result;
    }
    if (!writer.Close()) {
        result.failedFile = path;
        result.error = writer.Error();
        return result;
    }
    result.textPages = writer.TextPageCount();
    result.written = true;
    return result;
}

MergedPicturesResult WriteTiffOfPictures(const std::vector<std::string>& files, const std::string& path)
{
    MergedPicturesResult result;
    if (files.empty())
        return result;
    CTiffPageWriter writer;
    if (!writer.Open(path)) {
        result.failedFile = path;
        result.error = writer.Error();
        return result;
    }
    for (const std::string& file : files) {
        std::vector<uint8_t> bytes;
        const int pages = ReadPictureFile(file, bytes) ? CountPicturePages(bytes.data(), bytes.size()) : 0;
        for (int p = 0; p < std::max(pages, 1); ++p) {
            CPicture page;
            if (pages == 0 || !page.DecodePage(bytes.data(), bytes.size(), p) || !page.IsValid()) {
                result.failedFile = file;
                writer.Abandon();
                return result;
            }
            if (!writer.AddPage(page)) {
                result.failedFile = path;
                result.error = writer.Error();
                writer.Abandon();
                return result;
            }
        }
    }
    if (!writer.Close()) {
        result.failedFile = path;
        result.error = writer.Error();
        return result;
    }
    result.written = true;
    return result;
}

}  // namespace pell
