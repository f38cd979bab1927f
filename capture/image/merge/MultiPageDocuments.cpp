#include "capture/image/merge/MultiPageDocuments.h"

#include "capture/image/pdf/PdfWriter.h"
#include "platform/picture/Picture.h"
#include "platform/picture/TiffPageWriter.h"

#include <unistd.h>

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
    const bool completed = writer.Close() && !failed && writer.PageCount() > 0;
    if (!completed) {
        ::unlink(path.c_str());
        return {};
    }
    return path;
}

std::string CollectedPageJpeg(const std::string& file)
{
    const size_t nameStart = file.find_last_of('/') == std::string::npos ? 0 : file.find_last_of('/') + 1;
    const size_t dot = file.find_last_of('.');
    if (dot == std::string::npos || dot <= nameStart)
        return file;
    return file.substr(0, dot + 1) + "jpg";
}

std::string WriteMultiPagePdf(const std::vector<std::string>& files, const std::string& path)
{
    if (files.empty())
        return {};
    PdfWriter writer;
    if (!writer.Open(path))
        return {};
    std::vector<std::string> added;
    for (const std::string& file : files) {
        const std::string jpeg = CollectedPageJpeg(file);
        if (writer.AddImage(jpeg))
            added.push_back(jpeg);
    }
    if (added.empty()) {
        writer.Close();
        ::unlink(path.c_str());
        return {};
    }
    if (!writer.Close())
        return {};
    for (const std::string& jpeg : added)
        ::unlink(jpeg.c_str());
    return path;
}

}  // namespace pell
