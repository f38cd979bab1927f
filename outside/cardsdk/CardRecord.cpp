/*
 * Lays a card reading out as fixed-width text slots. The record is zeroed, then the fields of the
 * side that was read are converted to the locale's codeset, clipped to the slot size and copied
 * in. Slots of the other side stay empty.
 */
#include "outside/cardsdk/CardRecord.h"

#include "outside/cardsdk/UnisDll32.h"
#include "platform/text/LocaleText.h"

#include <cstdio>
#include <cstring>

namespace pell::cardsdk {
namespace {

void PutText(char* record, int slot, const std::string& utf8)
{
    std::string text = Utf8ToLocale(utf8);
    if (text.size() >= kSlotBytes) {
        // Cut at a character boundary when the text is UTF-8, never mid-sequence.
        size_t cut = kSlotBytes - 1;
        // With three-byte characters the cut at 271 falls inside the 91st, so it steps back to 270
        // and 90 whole characters stay.
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut;
        text.resize(cut);
    }
    std::memcpy(record + SlotOffset(slot), text.c_str(), text.size() + 1);
}

}  // namespace

void FillRecord(const CardReading& r, char* record)
{
    std::memset(record, 0, kRecordBytes);
    if (r.front) {
        PutText(record, kSlotName, r.name);
        PutText(record, kSlotSex, r.sex);
        PutText(record, kSlotNation, r.nation);
        PutText(record, kSlotAddress, r.address);
        PutText(record, kSlotIdNumber, r.idNumber);
        // Year 0 means no birth date was found; the slot then stays empty.
        if (r.birthYear > 0) {
            char birth[32];
            std::snprintf(birth, sizeof birth, "%04d.%02d.%02d", r.birthYear, r.birthMonth, r.birthDay);
            PutText(record, kSlotBirth, birth);
        }
    } else {
        PutText(record, kSlotValidFrom, r.validFrom);
        PutText(record, kSlotValidTo, r.validTo);
        PutText(record, kSlotAuthority, r.authority);
    }
}

}  // namespace pell::cardsdk
