/*
 * Finds the text belonging to a card item and returns it by reference, so the result lives only as
 * long as the card.
 */
#include "cardtool/core/CardData.h"

namespace pell::cardtool {

const std::string& FieldText(const CardData& card, CardItem item)
{
    switch (item) {
    case CardItem::Name: return card.name;
    case CardItem::Sex: return card.sex;
    case CardItem::Nation: return card.nation;
    case CardItem::BirthYear: return card.year;
    case CardItem::BirthMonth: return card.month;
    case CardItem::BirthDay: return card.day;
    case CardItem::Address: return card.address;
    case CardItem::IdNumber: return card.idNumber;
    case CardItem::Authority: return card.authority;
    case CardItem::Validity: return card.validity;
    case CardItem::Portrait: break;
    }
    // Static because a reference is returned; a local string would be gone by then.
    static const std::string none;
    return none;
}

}  // namespace pell::cardtool
