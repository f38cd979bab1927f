/*
 * Builds fixed-layout card records in memory and checks what DecodeCardRecord makes of them. Each
 * test writes texts into the slots of a zeroed record, decodes it into a fresh CardData and
 * compares the fields. The name slot decides which side is read: with a name the front fields are
 * taken, without one the authority and the validity dates are.
 */
#include "cardtool/core/CardRecordDecoder.h"

#include "outside/cardsdk/UnisDll32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace pell::cardtool {
namespace {

using namespace pell::cardsdk;

class Record {
public:
    // The zero fill ends each text written later, because Put copies no terminator, and makes
    // untouched slots read as empty.
    Record() : bytes_(kRecordBytes, 0) {}
    // The caller must keep offset plus text length within kRecordBytes.
    Record& Put(size_t offset, const char* text)
    {
        std::memcpy(bytes_.data() + offset, text, std::strlen(text));
        return *this;
    }
    Record& Slot(int slot, const char* text) { return Put(SlotOffset(slot), text); }
    const char* data() const { return bytes_.data(); }

private:
    std::vector<char> bytes_;
};

TEST(CardRecordDecoder, FrontTakesItsSlotsAndWritesDatesWithoutLeadingZeros)
{
    const struct {
        const char* birth;
        const char* year;
        const char* month;
        const char* day;
    } dates[] = {
        {"1985.07.09", "1985", "7", "9"},
        {"2001-12-31", "2001", "12", "31"},
        {"1960.05.05", "1960", "5", "5"},
        {"0990.10.01", "990", "10", "1"},
    };
    for (const auto& d : dates) {
        Record r;
        r.Slot(kSlotName, "张三").Slot(kSlotSex, "男").Slot(kSlotNation, "汉").Slot(kSlotAddress, "北京市朝阳区1号");
        r.Slot(kSlotIdNumber, "11010519850709002X").Slot(kSlotBirth, d.birth);
        r.Slot(kSlotAuthority, "ignored on the front");
        CardData card;
        // A preset value shows that decoding a front leaves the field alone, rather than clearing
        // it.
        card.authority = "kept";
        DecodeCardRecord(r.data(), card);
        EXPECT_TRUE(card.front);
        EXPECT_EQ(card.name, "张三");
        EXPECT_EQ(card.sex, "男");
        EXPECT_EQ(card.nation, "汉");
        EXPECT_EQ(card.address, "北京市朝阳区1号");
        EXPECT_EQ(card.idNumber, "11010519850709002X");
        EXPECT_EQ(card.year, d.year) << d.birth;
        EXPECT_EQ(card.month, d.month) << d.birth;
        EXPECT_EQ(card.day, d.day) << d.birth;
        EXPECT_EQ(card.authority, "kept");
    }
}

TEST(CardRecordDecoder, DatePartsAreReadAtTheirOwnBytesOnly)
{
    // Parts packed without separators still come from bytes 544–547, 549–550, 552–553.
    Record r;
    // The string puts "1985" at bytes 544–547, "20" at 549–550 and "09" at 552–553; the digits
    // between them fall on separator positions and are skipped.
    r.Slot(kSlotName, "李四").Put(kBirthYearOffset, "19851207093");
    CardData card;
    DecodeCardRecord(r.data(), card);
    EXPECT_EQ(card.year, "1985");
    EXPECT_EQ(card.month, "20");
    EXPECT_EQ(card.day, "9");
}

TEST(CardRecordDecoder, EmptyNameMeansTheBackSide)
{
    Record r;
    r.Slot(kSlotValidFrom, "2010.01.01").Slot(kSlotValidTo, "2020.01.01").Slot(kSlotAuthority, "北京市公安局朝阳分局");
    r.Slot(kSlotSex, "男");  // stray front data is not taken
    CardData card;
    DecodeCardRecord(r.data(), card);
    EXPECT_FALSE(card.front);
    EXPECT_EQ(card.authority, "北京市公安局朝阳分局");
    EXPECT_EQ(card.validity, "2010.01.01--2020.01.01");
    EXPECT_EQ(card.sex, "");
    EXPECT_EQ(card.name, "");
}

TEST(CardRecordDecoder, UnterminatedSlotStopsAtItsEnd)
{
    Record r;
    // The name fills its slot without a terminator and the sex follows directly, so reading up to
    // the next zero would run into it.
    std::string full(kSlotBytes, 'A');
    r.Slot(kSlotName, full.c_str()).Slot(kSlotSex, "男");
    CardData card;
    DecodeCardRecord(r.data(), card);
    EXPECT_EQ(card.name.size(), kSlotBytes);
    EXPECT_EQ(card.sex, "男");
}

}  // namespace
}  // namespace pell::cardtool
