/*
 * Writes a signature record as one fixed run of 106 bytes and reads such a run back, refusing
 * everything else.
 */
#include "outside/imagecheck/SignatureBlock.h"

#include <algorithm>

namespace pell::imagecheck {

std::string EncodeRecord(const SignatureRecord& record)
{
    std::string out(RecordMagic);
    out += char(RecordVersion);
    out += char(AlgorithmEd25519);
    out.append(reinterpret_cast<const char*>(record.Key.data()), record.Key.size());
    out.append(reinterpret_cast<const char*>(record.Sig.data()), record.Sig.size());
    return out;
}

// Input shorter than the magic gives a shorter view and so compares unequal.
bool LooksLikeRecord(std::string_view bytes)
{
    return bytes.substr(0, RecordMagic.size()) == RecordMagic;
}

std::optional<SignatureRecord> DecodeRecord(std::string_view bytes)
{
    if (bytes.size() != RecordBytes || !LooksLikeRecord(bytes))
        return std::nullopt;
    // The size check above keeps these offsets in range: version at 8, algorithm at 9, key from
    // 10, signature from 42 to the end at 106.
    size_t at = RecordMagic.size();
    if (uint8_t(bytes[at]) != RecordVersion || uint8_t(bytes[at + 1]) != AlgorithmEd25519)
        return std::nullopt;
    at += 2;
    SignatureRecord r;
    std::copy_n(bytes.begin() + long(at), PublicKeyBytes, r.Key.begin());
    at += PublicKeyBytes;
    std::copy_n(bytes.begin() + long(at), SignatureBytes, r.Sig.begin());
    return r;
}

}  // namespace pell::imagecheck
