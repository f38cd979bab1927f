/*
 * Takes a picture path through checks, recognition and decoding into a CardData. Read stops at the
 * first failing step and returns 0; the path checks report their own message, while SDK failures
 * return without one.
 */
#include "cardtool/core/CardReader.h"

#include "cardtool/core/CardRecordDecoder.h"
#include "cardtool/core/PortraitCopy.h"

#include <sys/stat.h>

#include <filesystem>
#include <vector>

namespace pell::cardtool {

// Replaces the first "%s" only; a pattern without one comes back unchanged.
std::string FormatMessage(std::string_view pattern, std::string_view value)
{
    std::string out(pattern);
    if (const size_t at = out.find("%s"); at != std::string::npos)
        out.replace(at, 2, value);
    return out;
}

CCardReader::CCardReader(SdkLoader loadSdk, IMessageSink& messages)
    : loadSdk_(std::move(loadSdk)), messages_(messages)
{
}

int CCardReader::Read(std::string_view commandLine, CardData& card)
{
    const std::string picture(commandLine);
    const size_t slash = picture.rfind('/');
    // Keeps the slash, so file names can be appended directly: "/a/b/c.bmp" gives "/a/b/". A bare
    // file name gives an empty folder and is rejected below.
    card.outputFolder = slash == std::string::npos ? std::string() : picture.substr(0, slash + 1);

    std::error_code ec;
    if (card.outputFolder.empty() || !std::filesystem::is_directory(card.outputFolder, ec)) {
        messages_.ShowMessage(FormatMessage(kBadFolderMessage, card.outputFolder));
        return 0;
    }
    if (std::filesystem::is_directory(picture, ec)) {
        messages_.ShowMessage(std::string(kFromDeviceMessage));
        return 0;
    }
    struct stat status {};
    if (::stat(picture.c_str(), &status) != 0 || status.st_size == 0) {
        messages_.ShowMessage(FormatMessage(kBadFileMessage, picture));
        return 0;
    }

    sdk_ = loadSdk_ ? loadSdk_() : nullptr;
    if (!sdk_ || sdk_->InitSDK() != 1)
        return 0;
    // Zero-filled, so slots the SDK leaves untouched read as empty.
    std::vector<char> record(cardsdk::kRecordBytes, 0);
    const std::string portrait = card.outputFolder + std::string(kPortraitFileName);
    if (sdk_->RecogniseAll(picture, record.data(), portrait) != 1)
        return 0;
    DecodeCardRecord(record.data(), card);
    if (card.front) {
        // Has to follow decoding, which supplies the ID number and name used in the file name.
        card.portraitCopy = card.outputFolder + PortraitFileName(card.idNumber, card.name);
        CopyPortraitAsJpeg(portrait, card.portraitCopy);
    }
    return 1;
}

}  // namespace pell::cardtool
