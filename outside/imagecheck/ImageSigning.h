#pragma once
// Signing a picture file in place and checking it, with the keys of one key store.
// Results are those of the library's entry points (ZorImageCheck.h).

#include <filesystem>

namespace pell::imagecheck {

class CKeyStore;

int CheckPictureFile(const std::filesystem::path& file, const CKeyStore& keys);
// The file is replaced all at once; on any failure it stays as it was.
int SignPictureFile(const std::filesystem::path& file, const CKeyStore& keys);

}  // namespace pell::imagecheck
