#pragma once
// The signature record carried inside a signed picture: a magic text, the format
// version, the algorithm, the signer's public key and the signature. Each picture
// format wraps the same record in a block of its own (see SignedContainer).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pell::imagecheck {

inline constexpr size_t PublicKeyBytes = 32;
inline constexpr size_t SignatureBytes = 64;
using PublicKey = std::array<uint8_t, PublicKeyBytes>;
using Signature = std::array<uint8_t, SignatureBytes>;

inline constexpr std::string_view RecordMagic{"PellSign", 8};
inline constexpr uint8_t RecordVersion = 1;
inline constexpr uint8_t AlgorithmEd25519 = 1;
// Magic, version, algorithm, key, signature.
inline constexpr size_t RecordBytes = RecordMagic.size() + 2 + PublicKeyBytes + SignatureBytes;

struct SignatureRecord {
    PublicKey Key{};
    Signature Sig{};
};

std::string EncodeRecord(const SignatureRecord& record);
// Nothing unless `bytes` is exactly one record of a known version and algorithm.
std::optional<SignatureRecord> DecodeRecord(std::string_view bytes);
// Whether `bytes` begins like a record (magic only), whatever its version.
bool LooksLikeRecord(std::string_view bytes);

}  // namespace pell::imagecheck
