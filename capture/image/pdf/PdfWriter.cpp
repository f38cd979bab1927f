#include "capture/image/pdf/PdfWriter.h"

#include "platform/picture/Picture.h"

#include <hpdf_doc.h>
#include <turbojpeg.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

namespace pell {

namespace {

// Quality of pages re-encoded as JPEG (BMP, PNG, GIF sources).
constexpr int kReencodeQuality = 90;

// libharu reports errors through results as well; the handler keeps it from aborting.
void IgnoreError(HPDF_STATUS, HPDF_STATUS, void*) {}

bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !bytes.empty();
}

bool JpegSize(const std::vector<uint8_t>& bytes, unsigned& width, unsigned& height)
{
    tjhandle handle = tjInitDecompress();
    if (!handle)
        return false;
    int w = 0, h = 0, subsampling = 0, colourspace = 0;
    const bool ok = tjDecompressHeader3(handle, bytes.data(), static_cast<unsigned long>(bytes.size()), &w, &h,
                                        &subsampling, &colourspace) == 0 &&
                    w > 0 && h > 0;
    tjDestroy(handle);
    width = unsigned(w);
    height = unsigned(h);
    return ok;
}

// Rows top-down without padding, colour samples in RGB order.
std::vector<uint8_t> TopDownSamples(const CPicture& picture)
{
    const int w = picture.GetWidth(), h = picture.GetHeight();
    const int channels = picture.GetBpp() / 8;
    std::vector<uint8_t> samples(size_t(w) * size_t(h) * size_t(channels));
    for (int y = 0; y < h; ++y) {
        const uint8_t* src = picture.Row(h - 1 - y);
        uint8_t* dst = samples.data() + size_t(w) * size_t(channels) * size_t(y);
        if (channels == 1) {
            std::memcpy(dst, src, size_t(w));
            continue;
        }
        for (int x = 0; x < w; ++x) {
            dst[3 * x] = src[3 * x + 2];
            dst[3 * x + 1] = src[3 * x + 1];
            dst[3 * x + 2] = src[3 * x];
        }
    }
    return samples;
}

bool AcceptedType(const std::string& path)
{
    if (path.size() < 3)
        return false;
    std::string type = path.substr(path.size() - 3);
    std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return type == "bmp" || type == "jpg" || type == "tif" || type == "png" || type == "gif";
}

bool WriteAll(int fd, const uint8_t* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

}  // namespace

PdfWriter::PdfWriter()
    : pdf_(HPDF_New(IgnoreError, nullptr))
{
}

PdfWriter::~PdfWriter()
{
    Close();
    if (pdf_)
        HPDF_Free(pdf_);
}

int PdfWriter::Open(const std::string& path)
{
    if (!pdf_ || open_)
        return 0;
    UniqueFd file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (!file)
        return 0;
    HPDF_ResetError(pdf_);
    if (HPDF_NewDoc(pdf_) != HPDF_OK) {
        ::unlink(path.c_str());
        return 0;
    }
    // Version of the file header; libharu would otherwise write 1.3.
    pdf_->pdf_version = HPDF_VER_14;
    HPDF_SetCompressionMode(pdf_, HPDF_COMP_IMAGE);
    HPDF_SetInfoAttr(pdf_, HPDF_INFO_CREATOR, "PDF Creator");
    HPDF_SetInfoAttr(pdf_, HPDF_INFO_AUTHOR, "Kestra");
    HPDF_SetInfoAttr(pdf_, HPDF_INFO_TITLE, "Convert to PDF");
    HPDF_SetInfoAttr(pdf_, HPDF_INFO_SUBJECT, "PDF Creator");
    HPDF_SetInfoAttr(pdf_, HPDF_INFO_KEYWORDS, "PellDoc");
    file_ = std::move(file);
    path_ = path;
    open_ = true;
    pages_ = 0;
    return 1;
}

HPDF_Image PdfWriter::LoadImage(const std::string& path, unsigned& width, unsigned& height)
{
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(path, bytes))
        return nullptr;
    const PictureFormat format = DetectPictureFormat(bytes.data(), bytes.size());
    if (format == PictureFormat::Jpg) {
        // The JPEG data goes into the document as it is.
        if (!JpegSize(bytes, width, height))
            return nullptr;
        return HPDF_LoadJpegImageFromMem(pdf_, bytes.data(), HPDF_UINT(bytes.size()));
    }
    CPicture picture;
    if (!picture.Decode(bytes.data(), bytes.size()))
        return nullptr;
    width = unsigned(picture.GetWidth());
    height = unsigned(picture.GetHeight());
    if (format == PictureFormat::Tif) {
        if (picture.GetBpp() == 1)
            return HPDF_Image_LoadRaw1BitImageFromMem(pdf_, picture.GetBits(), width, height,
                                                      HPDF_UINT(picture.GetRowBytes()), HPDF_FALSE, HPDF_FALSE);
        const std::vector<uint8_t> samples = TopDownSamples(picture);
        return HPDF_LoadRawImageFromMem(pdf_, samples.data(), width, height,
                                        picture.GetBpp() == 8 ? HPDF_CS_DEVICE_GRAY : HPDF_CS_DEVICE_RGB, 8);
    }
    if (picture.GetBpp() == 1 && !(picture.IncreaseBpp(24) && picture.GrayScale()))
        return nullptr;
    picture.SetJpegQuality(kReencodeQuality);
    std::vector<uint8_t> jpeg;
    if (!picture.Encode(jpeg, PictureFormat::Jpg))
        return nullptr;
    return HPDF_LoadJpegImageFromMem(pdf_, jpeg.data(), HPDF_UINT(jpeg.size()));
}

int PdfWriter::AddImage(const std::string& path)
{
    if (!open_ || !AcceptedType(path))
        return 0;
    unsigned width = 0, height = 0;
    HPDF_Image image = LoadImage(path, width, height);
    if (!image) {
        HPDF_ResetError(pdf_);
        return 0;
    }
    HPDF_Page page = HPDF_AddPage(pdf_);
    if (!page || HPDF_Page_SetWidth(page, HPDF_REAL(width)) != HPDF_OK ||
        HPDF_Page_SetHeight(page, HPDF_REAL(height)) != HPDF_OK ||
        HPDF_Page_DrawImage(page, image, 0, 0, HPDF_REAL(width), HPDF_REAL(height)) != HPDF_OK) {
        HPDF_ResetError(pdf_);
        return 0;
    }
    ++pages_;
    return 1;
}

int PdfWriter::Close()
{
    if (!open_)
        return 0;
    open_ = false;
    bool ok = HPDF_SaveToStream(pdf_) == HPDF_OK;
    std::array<uint8_t, 1 << 16> chunk{};
    while (ok) {
        HPDF_UINT32 size = HPDF_UINT32(chunk.size());
        const HPDF_STATUS status = HPDF_ReadFromStream(pdf_, chunk.data(), &size);
        if (status != HPDF_OK && status != HPDF_STREAM_EOF) {
            ok = false;
            break;
        }
        ok = WriteAll(file_.get(), chunk.data(), size);
        if (status == HPDF_STREAM_EOF)
            break;
    }
    ok = file_.Close() && ok;
    if (!ok)
        ::unlink(path_.c_str());
    HPDF_ResetError(pdf_);
    HPDF_FreeDoc(pdf_);
    return ok ? 1 : 0;
}

}  // namespace pell
