// The card SDK's result record, cut or padded with zeros to its fixed size.

#include "cardtool/core/CardRecordDecoder.h"
#include "outside/cardsdk/UnisDll32.h"

#include <algorithm>
#include <array>
#include <clocale>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool locale = std::setlocale(LC_ALL, "C.UTF-8") != nullptr;
    (void)locale;
    std::array<char, pell::cardsdk::kRecordBytes> record{};
    std::memcpy(record.data(), data, std::min(size, record.size()));
    pell::cardtool::CardData card;
    pell::cardtool::DecodeCardRecord(record.data(), card);
    return 0;
}
