/*
 * Splits the SDK's fixed-layout record into UTF-8 card fields. DecodeCardRecord picks the side
 * from the name slot, then reads texts through SlotText and birth date parts through DatePart.
 */
#include "cardtool/core/CardRecordDecoder.h"

#include "outside/cardsdk/UnisDll32.h"
#include "platform/text/LocaleText.h"
#include "platform/xml/LeadingInt.h"

#include <cstring>
#include <string_view>

namespace pell::cardtool {
namespace {

using namespace pell::cardsdk;

std::string SlotText(const char* record, int slot)
{
    // A text that fills its slot may have no terminator, so the length is capped at the slot size.
    const char* text = record + SlotOffset(slot);
    return LocaleToUtf8(std::string_view(text, strnlen(text, kSlotBytes)));
}

// A part of the birth date read as a decimal number ("05" → "5").
std::string DatePart(const char* record, size_t offset, size_t length)
{
    // The cap keeps digits after the date part out of the number.
    const std::string_view raw(record + offset, strnlen(record + offset, length));
    return std::to_string(ParseLeadingInt(raw));
}

}  // namespace

void DecodeCardRecord(const char* record, CardData& card)
{
    // One byte decides the side: an empty name slot means the back.
    if (record[SlotOffset(kSlotName)] != '\0') {
        card.name = SlotText(record, kSlotName);
        card.sex = SlotText(record, kSlotSex);
        card.nation = SlotText(record, kSlotNation);
        card.address = SlotText(record, kSlotAddress);
        card.idNumber = SlotText(record, kSlotIdNumber);
        card.year = DatePart(record, kBirthYearOffset, 4);
        card.month = DatePart(record, kBirthMonthOffset, 2);
        card.day = DatePart(record, kBirthDayOffset, 2);
        card.front = true;
    } else {
        card.authority = SlotText(record, kSlotAuthority);
        // Start "20100101" and end "20200101" give "20100101--20200101".
        card.validity = SlotText(record, kSlotValidFrom) + "--" + SlotText(record, kSlotValidTo);
        card.front = false;
    }
}

}  // namespace pell::cardtool
