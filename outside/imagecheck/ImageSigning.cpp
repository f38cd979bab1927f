#include "outside/imagecheck/ImageSigning.h"

#include "outside/imagecheck/FileContent.h"
#include "outside/imagecheck/KeyStore.h"
#include "outside/imagecheck/SignatureBlock.h"
#include "outside/imagecheck/SignedContainer.h"
#include "outside/imagecheck/ZorImageCheck.h"
#include "platform/fs/AtomicFile.h"

#include <sodium.h>

#include <optional>
#include <system_error>

namespace pell::imagecheck {

namespace fs = std::filesystem;

namespace {

// Signatures cover this text followed by the file's content, so that they cannot be
// taken for signatures of anything else made with the same key.
constexpr std::string_view kSignedContext{"PellCapdesk picture signature 1\n"};
// Far beyond any picture the capture writes; larger files are not read into memory.
constexpr std::uintmax_t kMaxPictureBytes = std::uintmax_t(1) << 30;

std::string SignedMessage(std::string_view content)
{
    std::string message(kSignedContext);
    message += content;
    return message;
}

}  // namespace

int CheckPictureFile(const fs::path& file, const CKeyStore& keys)
{
    if (sodium_init() < 0)
        return ZOR_CHECK_UNREADABLE;
    const std::optional<std::string> bytes = ReadRegularFile(file, kMaxPictureBytes);
    if (!bytes)
        return ZOR_CHECK_UNREADABLE;
    const SplitPicture split = SplitSignature(*bytes);
    if (split.Kind == Container::Unknown)
        return ZOR_CHECK_UNSUPPORTED;
    if (!split.Walked)
        return ZOR_CHECK_ALTERED;  // the structure itself was damaged
    if (split.Records.empty())
        return ZOR_CHECK_NOT_SIGNED;
    if (split.Records.size() != 1)
        return ZOR_CHECK_ALTERED;  // this library never writes a second block
    const std::optional<SignatureRecord> record = DecodeRecord(split.Records.front());
    if (!record)
        return ZOR_CHECK_ALTERED;
    const std::string message = SignedMessage(split.Content);
    if (crypto_sign_verify_detached(record->Sig.data(), reinterpret_cast<const unsigned char*>(message.data()),
                                    message.size(), record->Key.data()) != 0)
        return ZOR_CHECK_ALTERED;
    return keys.IsTrusted(record->Key) ? ZOR_CHECK_INTACT : ZOR_CHECK_UNTRUSTED;
}

int SignPictureFile(const fs::path& file, const CKeyStore& keys)
{
    if (sodium_init() < 0)
        return ZOR_SIGN_NO_KEY;
    const std::optional<std::string> bytes = ReadRegularFile(file, kMaxPictureBytes);
    if (!bytes)
        return ZOR_SIGN_UNREADABLE;
    // A signature already there is dropped: the new one covers the bare content.
    SplitPicture split = SplitSignature(*bytes);
    if (split.Kind == Container::Unknown || !split.Walked)
        return ZOR_SIGN_UNSUPPORTED;
    FitHeaderToSignature(split.Kind, split.Content, RecordBytes);
    SecretKey key;
    if (!keys.LoadOrCreate(key))
        return ZOR_SIGN_NO_KEY;
    SignatureRecord record;
    record.Key = key.Public();
    const std::string message = SignedMessage(split.Content);
    if (crypto_sign_detached(record.Sig.data(), nullptr, reinterpret_cast<const unsigned char*>(message.data()),
                             message.size(), key.Data()) != 0)
        return ZOR_SIGN_NO_KEY;
    const std::optional<std::string> signedFile = EmbedSignature(split.Kind, split.Content, EncodeRecord(record));
    if (!signedFile)
        return ZOR_SIGN_UNSUPPORTED;
    return WriteFileAtomically(file, *signedFile) ? ZOR_SIGN_DONE : ZOR_SIGN_WRITE_FAILED;
}

}  // namespace pell::imagecheck
