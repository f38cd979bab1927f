/*
 * Builds a PDF page by page in a staged file. Open reserves the numbers of the catalog, page tree
 * and information objects. Each picture is then read, turned into an image object and written at
 * once with its content stream and page object, while only the page's number is kept. Close writes
 * the page tree from those numbers and finishes the file. One text layer font is shared by the
 * pages of a document and is written when the first page with text needs it.
 */
#include "capture/image/pdf/PdfWriter.h"

#include "capture/image/FileTypes.h"
#include "capture/image/pdf/PdfPageImage.h"
#include "capture/image/pdf/PdfTextLayer.h"
#include "platform/picture/Picture.h"
#include "platform/fs/UniqueFd.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>

namespace pell {

namespace {

// The largest page side PDF 1.4 readers accept, in points.
constexpr double kMaxPageSide = 14400.0;

bool AcceptedType(const std::string& path)
{
    if (path.size() < 3)
        return false;
    std::string type = path.substr(path.size() - 3);
    // The lambda takes unsigned char because tolower is undefined for negative values, which bytes
    // of non-ASCII names can be as plain char.
    std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return IsPictureFileType(type);
}

// The whole file in one read (regular files only).
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st {};
    // Asking the open descriptor, not the path, ensures that type and size belong to the file
    // being read.
    if (!fd || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0)
        return false;
    bytes.resize(size_t(st.st_size));
    size_t done = 0;
    // read() may deliver less than asked for, so each round continues at `done`; a call
    // interrupted by a signal is repeated.
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += size_t(n);
    }
    bytes.resize(done);
    return done > 0;
}

// At 300 DPI a pixel is 0.24 points, so 2480 pixels measure 595.2 points.
double PointsPerPixel(int dpi)
{
    return dpi > 0 ? 72.0 / dpi : 1.0;
}

// Nothing is escaped: `text` must hold no backslash or unbalanced parenthesis.
std::string PdfText(const char* text)
{
    return std::string("(") + text + ")";
}

}  // namespace

// Has no effect after Close or Abandon. The result is lost here, so a caller who needs it must
// call Close.
PdfWriter::~PdfWriter()
{
    Close();
}

int PdfWriter::Open(const std::string& path)
{
    if (open_)
        return 0;
    // Opened in a local object, so that a failure leaves file_ as it was.
    CPdfFile file;
    if (!file.Open(path, "1.4")) {
        openError_ = file.Error();
        return 0;
    }
    openError_ = 0;
    file_ = std::move(file);
    // Reserved up front because the catalog and the pages refer to the page tree, whose content is
    // known only in Close.
    catalogObject_ = file_.Reserve();
    pagesObject_ = file_.Reserve();
    infoObject_ = file_.Reserve();
    const bool ok =
        file_.WriteObject(catalogObject_, "<< /Type /Catalog /Pages " + std::to_string(pagesObject_) + " 0 R >>") &&
        file_.WriteObject(infoObject_, "<< /Creator " + PdfText("PDF Creator") + " /Author " + PdfText("Kestra") +
                                           " /Title " + PdfText("Convert to PDF") + " /Subject " +
                                           PdfText("PDF Creator") + " /Keywords " + PdfText("PellDoc") + " >>");
    if (!ok) {
        openError_ = file_.Error();
        file_.Abandon();
        return 0;
    }
    path_ = path;
    open_ = true;
    // Object numbers belong to one document; 0 makes the first page with text write the font into
    // this one.
    fontObject_ = 0;
    textPages_ = 0;
    pageObjects_.clear();
    return 1;
}

int PdfWriter::AddImage(const std::string& path)
{
    return AddPage(path, nullptr);
}

int PdfWriter::AddImage(const std::string& path, const PageText& text)
{
    return AddPage(path, &text);
}

int PdfWriter::AddPicture(const std::string& path)
{
    return AddPageOfFile(path, nullptr);
}

int PdfWriter::AddPage(const std::string& path, const PageText* givenText)
{
    return AcceptedType(path) ? AddPageOfFile(path, givenText) : 0;
}

int PdfWriter::AddPageOfFile(const std::string& path, const PageText* givenText)
{
    if (!open_)
        return 0;
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, bytes))
        return 0;
    // Text given by the caller takes precedence over the text source.
    const bool readText = !givenText && textSource_;
    const int pages = CountPicturePages(bytes.data(), bytes.size());
    if (pages <= 1) {
        PdfPageImage image;
        GreyPage grey;
        // The bytes can be given away here, while the loop below needs them again for each page.
        return MakePdfPageImage(std::move(bytes), image, readText ? &grey : nullptr) &&
               AddPageImage(image, readText ? &grey : nullptr, givenText);
    }
    // Every page of a multi-page TIFF, in order.
    for (int page = 0; page < pages; ++page) {
        CPicture picture;
        PdfPageImage image;
        GreyPage grey;
        // A failure ends the file's import, but its pages already added stay in the document.
        if (!picture.DecodePage(bytes.data(), bytes.size(), page) ||
            !MakePdfPageImage(std::move(picture), PictureFormat::Tif, image, readText ? &grey : nullptr) ||
            !AddPageImage(image, readText ? &grey : nullptr, givenText))
            return 0;
    }
    return 1;
}

int PdfWriter::AddPageImage(const PdfPageImage& image, GreyPage* grey, const PageText* givenText)
{
    const bool readText = grey != nullptr;
    const double scaleX = PointsPerPixel(image.xDpi), scaleY = PointsPerPixel(image.yDpi);
    const double width = image.width * scaleX, height = image.height * scaleY;
    // Checked before anything is written, so a refused picture leaves the document intact. Without
    // a resolution, 20000 pixels are 20000 points and refused; at 300 DPI they are 4800 and fit.
    if (width > kMaxPageSide || height > kMaxPageSide)
        return 0;
    PageText read;
    if (readText) {
        // The view points into grey->pixels, so these are released only after the reading.
        read = textSource_->ReadPageText(grey->View());
        std::vector<uint8_t>().swap(grey->pixels);
    }
    const PageText* text = readText ? &read : givenText;
    // An image fills the unit square, which cm stretches to the page. Q restores the matrix, so
    // the text operators that follow work in plain points.
    std::string content = "q " + PdfNumber(width) + " 0 0 " + PdfNumber(height) + " 0 0 cm /Im0 Do Q\n";
    const std::string textOps = text ? TextLayerOperators(*text, scaleX, scaleY, height) : std::string();
    if (!textOps.empty() && !fontObject_)
        fontObject_ = WriteTextLayerFont(file_);
    const bool withText = !textOps.empty() && fontObject_;
    if (withText)
        content += textOps;

    // Reserved together so that the resources and the page can name objects before they are
    // written.
    const int imageObject = file_.Reserve();
    const int contentObject = file_.Reserve();
    const int pageObject = file_.Reserve();
    std::string resources = "<< /XObject << /Im0 " + std::to_string(imageObject) + " 0 R >>";
    if (withText)
        resources += " /Font << " + std::string(kTextLayerFontName) + " " + std::to_string(fontObject_) + " 0 R >>";
    resources += " /ProcSet [ /PDF /ImageB /ImageC" + std::string(withText ? " /Text" : "") + " ] >>";
    const bool ok =
        file_.WriteStream(imageObject, image.dictionary, image.data.data(), image.data.size()) &&
        file_.WriteStream(contentObject, "", reinterpret_cast<const uint8_t*>(content.data()), content.size()) &&
        file_.WriteObject(pageObject, "<< /Type /Page /Parent " + std::to_string(pagesObject_) +
                                          " 0 R /MediaBox [ 0 0 " + PdfNumber(width) + " " + PdfNumber(height) +
                                          " ] /Resources " + resources + " /Contents " +
                                          std::to_string(contentObject) + " 0 R >>");
    if (!ok)
        return 0;  // the file is now broken: Close reports it
    // Recorded only once all three objects are written, so /Kids lists no incomplete page.
    pageObjects_.push_back(pageObject);
    if (withText)
        ++textPages_;
    return 1;
}

int PdfWriter::Close()
{
    if (!open_)
        return 0;
    // Cleared first, so that the destructor does not finish the document a second time, even after
    // a failure.
    open_ = false;
    std::string kids;
    for (const int page : pageObjects_)
        kids += std::to_string(page) + " 0 R ";
    // Written under the number that each page already names as its /Parent; Finish runs only if
    // this succeeds.
    const bool ok = file_.WriteObject(pagesObject_, "<< /Type /Pages /Kids [ " + kids + "] /Count " +
                                                        std::to_string(pageObjects_.size()) + " >>") &&
                    file_.Finish(catalogObject_, infoObject_);
    if (!ok)
        file_.Abandon();
    return ok ? 1 : 0;
}

}  // namespace pell
