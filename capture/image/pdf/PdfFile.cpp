/*
 * Collects the bytes of a PDF in a buffer in front of a staged file and notes where each object
 * starts. Callers take numbers from Reserve, write each object at most once and in any order, then
 * call Finish, which turns the noted offsets into the cross-reference table. A failure sticks
 * until the next Open, so single write results may be ignored and Finish still refuses the
 * document.
 */
#include "capture/image/pdf/PdfFile.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace pell {
namespace {

constexpr size_t kBufferSize = 1 << 16;

std::string_view Bytes(const uint8_t* data, size_t size)
{
    return std::string_view(reinterpret_cast<const char*>(data), size);
}

}  // namespace

std::string PdfNumber(double value)
{
    // PDF has no notation for infinity or NaN.
    if (!std::isfinite(value))
        return "0";
    const double rounded = std::round(value * 1000.0) / 1000.0;
    char text[64];
    // Rounding -0.0004 gives negative zero, which the comparison replaces so that no "-0" is
    // written.
    const auto result = std::to_chars(text, text + sizeof text, rounded == 0 ? 0.0 : rounded,
                                      std::chars_format::fixed, 3);
    std::string out(text, result.ptr);
    // Trimming stops at the dot, so "100.000" becomes "100" and keeps its own zeros.
    while (!out.empty() && out.back() == '0')
        out.pop_back();
    if (!out.empty() && out.back() == '.')
        out.pop_back();
    return out;
}

bool CPdfFile::Open(const std::string& path, std::string_view version)
{
    if (file_.IsOpen() || !file_.Open(path))
        return false;
    buffer_.clear();
    buffer_.reserve(kBufferSize);
    offset_ = 0;
    offsets_.clear();
    failed_ = false;
    // The second line's bytes above 127 mark the file as binary for transfer programs.
    Write("%PDF-");
    Write(version);
    Write("\n%\xE2\xE3\xCF\xD3\n");
    return !failed_;
}

int CPdfFile::Reserve()
{
    // 0 can stand for "not written" because the header comes first and no object starts at offset
    // 0.
    offsets_.push_back(0);
    return int(offsets_.size());
}

bool CPdfFile::Write(const void* data, size_t size)
{
    if (failed_ || !file_.IsOpen())
        return false;
    const auto* bytes = static_cast<const uint8_t*>(data);
    // Counts buffered bytes as well, so offsets are positions in the finished file whenever the
    // flush happens.
    offset_ += size;
    // With 50000 bytes waiting, a block of 20000 exceeds 65536: the buffer is flushed first to
    // keep the order, then the block is written directly.
    if (buffer_.size() + size <= kBufferSize) {
        buffer_.insert(buffer_.end(), bytes, bytes + size);
        return true;
    }
    // Large blocks (picture data) go straight to the file.
    if (!Flush() || !file_.Write(Bytes(bytes, size)))
        failed_ = true;
    return !failed_;
}

bool CPdfFile::Flush()
{
    if (!buffer_.empty() && !file_.Write(Bytes(buffer_.data(), buffer_.size())))
        failed_ = true;
    buffer_.clear();
    return !failed_;
}

bool CPdfFile::BeginObject(int number)
{
    // An unreserved number or a second write of the same object spoils the whole document, since
    // the table holds one offset per number.
    if (number < 1 || size_t(number) > offsets_.size() || offsets_[size_t(number) - 1] != 0) {
        failed_ = true;
        return false;
    }
    // Noted before the object's first byte, as the table must point at its number.
    offsets_[size_t(number) - 1] = offset_;
    return Write(std::to_string(number) + " 0 obj\n");
}

bool CPdfFile::WriteObject(int number, std::string_view body)
{
    return BeginObject(number) && Write(body) && Write("\nendobj\n");
}

bool CPdfFile::WriteStream(int number, std::string_view dictionary, const uint8_t* data, size_t size)
{
    return BeginObject(number) && Write("<< ") && Write(dictionary) &&
           Write(" /Length " + std::to_string(size) + " >>\nstream\n") && Write(data, size) &&
           Write("\nendstream\nendobj\n");
}

bool CPdfFile::Finish(int root, int info)
{
    if (!file_.IsOpen())
        return false;
    // Taken before the table is written, because startxref must give the table's own start.
    const uint64_t xref = offset_;
    // Entry 0 heads the free list, so three objects make a table of four entries.
    Write("xref\n0 " + std::to_string(offsets_.size() + 1) + "\n0000000000 65535 f \n");
    for (const uint64_t at : offsets_) {
        // An object reserved but never written is listed as free.
        char entry[32];
        std::snprintf(entry, sizeof entry, at ? "%010llu 00000 n \n" : "%010llu 65535 f \n",
                      static_cast<unsigned long long>(at));
        // Table entries are exactly 20 bytes, line end included, so that readers can jump to one
        // by its number.
        Write(entry, 20);
    }
    Write("trailer\n<< /Size " + std::to_string(offsets_.size() + 1) + " /Root " + std::to_string(root) +
          " 0 R /Info " + std::to_string(info) + " 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n");
    // A bad object number sets failed_ without any write error, so Fail is given a general one.
    if (!Flush() || failed_) {
        file_.Fail(EIO);
        file_.Abandon();
        return false;
    }
    return file_.Commit();
}

void CPdfFile::Abandon()
{
    buffer_.clear();
    file_.Abandon();
}

}  // namespace pell
