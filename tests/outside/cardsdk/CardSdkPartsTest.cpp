#include "outside/cardsdk/CardGeometry.h"
#include "outside/cardsdk/CardLocator.h"
#include "outside/cardsdk/CardRecord.h"
#include "outside/cardsdk/Nations.h"
#include "outside/cardsdk/PlaceNames.h"
#include "outside/cardsdk/UnisDll32.h"

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace pell::cardsdk {
namespace {

TEST(Nations, RecognisedTextSnapsToTheNearestNationality)
{
    // "维吾" is completed to the nationality it is part of, while "土" is one in its own right and
    // must not be drawn to the longer "土家".
    const std::pair<const char*, const char*> cases[] = {
        {"汉", "汉"}, {"维吾尔", "维吾尔"}, {"维吾", "维吾尔"}, {"蒙古", "蒙古"}, {"土家", "土家"}, {"土", "土"},
        {"XYZ", "XYZ"},  // nothing shared: kept as read
    };
    for (const auto& [read, expected] : cases)
        EXPECT_EQ(NearestNation(read), expected) << read;
}

// Misread division names at the start of an address are put right; names spelt right,
// too far from any division or equally near two stay as read. The recogniser of the
// cases cannot produce 邕, 硚 and 谯.
TEST(PlaceNames, MisreadDivisionsArePutRight)
{
    const auto readable = [](char32_t c) { return std::u32string_view(U"邕硚谯").find(c) == std::u32string_view::npos; };
    const std::pair<const char*, const char*> cases[] = {
        // 名 for 邕: 兴宁区 is as near, but 邕 is the character the recogniser cannot read.
        {"广西壮族自治区南宁市名宁区光华路107号", "广西壮族自治区南宁市邕宁区光华路107号"},
        // 毫州市 is one character from four prefectures of 安徽; its county decides.
        {"安徽省毫州市谁城区岙山街道107号", "安徽省亳州市谯城区岙山街道107号"},
        {"湖北省武汉市研口区文昌巷31-20号", "湖北省武汉市硚口区文昌巷31-20号"},
        {"重庆市溢陵区文昌巷60号", "重庆市涪陵区文昌巷60号"},              // a county under a municipality
        {"新疆维吾尔自治区乌千森齐市天山区", "新疆维吾尔自治区乌鲁木齐市天山区"},  // two in a long name
        {"北京市朝阳区建设路12号", "北京市朝阳区建设路12号"},
        {"江苏省南京市江汉区长安街151号", "江苏省南京市江汉区长安街151号"},  // a county of another prefecture
        {"广东省广州市武修区人民路95号", "广东省广州市武修区人民路95号"},    // 武侯区, 武江区 … equally near
        {"往玫省渗州市乡娥区解放路62号", "往玫省渗州市乡娥区解放路62号"},    // too far from any province
        {"湖北省武汉市研口街文昌巷", "湖北省武汉市研口街文昌巷"},            // another last character
        {"", ""},
    };
    for (const auto& [read, expected] : cases)
        EXPECT_EQ(CorrectPlaceNames(read, readable), expected) << read;
}

// Two divisions equally near the text are told apart by what the character's picture
// looks like; without that, or where the picture is like neither, the text stays.
TEST(PlaceNames, PicturesDecideBetweenEquallyNearDivisions)
{
    // 鄱阳县 and 弋阳县, 黟县 and 歙县: each pair's differing characters are ones the
    // recogniser cannot produce.
    const auto readable = [](char32_t c) { return std::u32string_view(U"鄱弋黟歙").find(c) == std::u32string_view::npos; };
    struct Case {
        const char* read;
        size_t position;       // the character whose picture was matched
        const char32_t* alike; // its look-alikes
        const char* expected;
    };
    const Case cases[] = {
        {"江西省上饶市鄙阳县泮池路19号", 6, U"鄙鄱", "江西省上饶市鄱阳县泮池路19号"},
        {"江西省上饶市鄙阳县泮池路19号", 6, U"鄙", "江西省上饶市鄙阳县泮池路19号"},
        {"江西省上饶市鄙阳县泮池路19号", 3, U"鄱", "江西省上饶市鄙阳县泮池路19号"},  // another position
        {"安徽省黄山市网县学府路129号", 6, U"网黟", "安徽省黄山市黟县学府路129号"},
        {"安徽省黄山市网县学府路129号", 6, U"网歙黟", "安徽省黄山市网县学府路129号"},  // like both
    };
    for (const Case& c : cases) {
        const auto alike = [&](size_t i, char32_t ch) {
            return i == c.position && std::u32string_view(c.alike).find(ch) != std::u32string_view::npos;
        };
        EXPECT_EQ(CorrectPlaceNames(c.read, readable, alike), c.expected) << c.read << " at " << c.position;
        EXPECT_EQ(CorrectPlaceNames(c.read, readable), c.read) << c.read << " without pictures";
    }
}

// The ID number's county decides between equally near divisions and may differ from
// the text in one character more; an address spelt as divisions stays whatever the ID
// number says.
TEST(PlaceNames, TheIdNumbersCountyDecidesBetweenEquallyNear)
{
    const auto readable = [](char32_t c) { return std::u32string_view(U"鄱弋郫").find(c) == std::u32string_view::npos; };
    struct Case {
        const char* read;
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        {"江西省上饥市好阳县秀水街34-20号", "361128", "江西省上饶市鄱阳县秀水街34-20号"},
        {"江西省上饥市好阳县秀水街34-20号", "361126", "江西省上饶市弋阳县秀水街34-20号"},
        {"江西省上饥市好阳县秀水街34-20号", "", "江西省上饥市好阳县秀水街34-20号"},
        {"江西省上饥市好阳县秀水街34-20号", "110101", "江西省上饥市好阳县秀水街34-20号"},  // home elsewhere
        {"四川省成都市误酅区秀水街130号", "510117", "四川省成都市郫都区秀水街130号"},     // one more
        {"四川省成都市误酅区秀水街130号", "", "四川省成都市误酅区秀水街130号"},
        {"江苏省南京市江汉区长安街151号", "361128", "江苏省南京市江汉区长安街151号"},
        {"北京市武侯区东风路10号", "110105", "北京市武侯区东风路10号"},  // not 朝阳区, two away
        {"江西省上饶市弋阳县秀水街34-20号", "361128", "江西省上饶市弋阳县秀水街34-20号"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CorrectPlaceNames(c.read, readable, {}, c.home), c.expected) << c.read << " from " << c.home;
}

// The issuing authority's prefecture and county are put right together: each must fit
// the other. Names spelt as divisions stay, even where the county lies elsewhere; what
// does not parse as a bureau, or is equally near two, stays as read. The recogniser of
// the cases cannot produce 谯, 邕, 郏, 鄱 and 弋.
TEST(PlaceNames, MisreadAuthoritiesArePutRight)
{
    const auto readable = [](char32_t c) { return std::u32string_view(U"谯邕郏鄱弋").find(c) == std::u32string_view::npos; };
    const std::pair<const char*, const char*> cases[] = {
        {"费冈市公安局蕲大县分局", "黄冈市公安局蕲春县分局"},  // both misread: only 黄冈市 has a 蕲?县
        {"毫州市公安局谯城区分局", "亳州市公安局谯城区分局"},  // 毫州市 is as near 宿州市 and 滁州市
        {"字娄市公安局鄞州区分局", "宁波市公安局鄞州区分局"},  // two misread beside a county spelt right
        {"重庆市公安局洲陵区分局", "重庆市公安局涪陵区分局"},  // a county under a province-level city
        {"平顶山市公安局郑县分局", "平顶山市公安局郏县分局"},  // 叶县 is as near, but 郏 cannot be read
        {"徐州击公朗局邳州市东局", "徐州市公安局邳州市分局"},  // the bureau's words misread
        {"保定市公安涞水县分局", "保定市公安局涞水县分局"},    // 局 lost
        {"南宁市公安局邕宁区从局", "南宁市公安局邕宁区分局"},
        {"蕲大县公安局", "蕲春县公安局"},                      // a county's own bureau
        {"广东省广州市公安局海淀区分局", "广东省广州市公安局海淀区分局"},  // a county of another prefecture
        {"北京市公安局西湖区分局", "北京市公安局西湖区分局"},
        {"上饥市公安局好阳县分局", "上饥市公安局好阳县分局"},  // 鄱阳县 and 弋阳县 equally near
        {"往玫市公安局乡娥区分局", "往玫市公安局乡娥区分局"},  // too far from any division
        {"签发机关", "签发机关"},
        {"", ""},
    };
    for (const auto& [read, expected] : cases)
        EXPECT_EQ(CorrectAuthority(read, readable), expected) << read;
}

// What is spelt as a bureau of divisions needs no other reading.
TEST(PlaceNames, AuthoritiesSpeltAsBureausAreKnown)
{
    const std::pair<const char*, bool> cases[] = {
        {"黄冈市公安局蕲春县分局", true},   {"广东省广州市公安局海淀区分局", true}, {"北京市公安局西湖区分局", true},
        {"蕲春县公安局", true},             {"黄冈市公安局蕲大县分局", false},      {"徐州市公安局邳州市东局", false},
        {"保定市公安涞水县分局", false},    {"往玫市公安局乡娥区分局", false},      {"签发机关", false},
        {"", false},
    };
    for (const auto& [authority, bureau] : cases)
        EXPECT_EQ(IsBureauOfDivisions(authority), bureau) << authority;
}

// A light card on a dark desk, turned and in perspective; the locator must find its
// corners (long edge first) and warp the card's content upright.
TEST(CardLocator, FindsATurnedCardOnADesk)
{
    cv::Mat card(kCardHeightPx, kCardWidthPx, CV_8UC3, cv::Scalar(235, 235, 235));
    cv::rectangle(card, cv::Rect(540, 20, 270, 360), cv::Scalar(60, 60, 200), cv::FILLED);  // portrait area
    // Corners run top left, top right, bottom right, bottom left; the comparison below goes index
    // by index, so the order is tested along with the positions.
    const std::vector<cv::Point2f> src = {{0, 0}, {856, 0}, {856, 540}, {0, 540}};
    const std::vector<cv::Point2f> dst = {{420, 260}, {1150, 380}, {1080, 840}, {330, 720}};
    cv::Mat photo(1000, 1400, CV_8UC3, cv::Scalar(60, 70, 90));
    // The transparent border leaves the desk colour wherever the card does not land, so photo must
    // already have its size and colour.
    cv::warpPerspective(card, photo, cv::getPerspectiveTransform(src, dst), photo.size(), cv::INTER_LINEAR,
                        cv::BORDER_TRANSPARENT);

    const auto quad = FindCardQuad(photo);
    ASSERT_TRUE(quad.has_value());
    for (size_t i = 0; i < 4; ++i)
        EXPECT_LT(std::hypot((*quad)[i].x - dst[i].x, (*quad)[i].y - dst[i].y), 8.0) << "corner " << i;

    const cv::Mat upright = LocateCard(photo);
    ASSERT_EQ(upright.size(), cv::Size(kCardWidthPx, kCardHeightPx));
    // Row 200, column 675 is the centre of the portrait area and row 300, column 200 is bare card.
    // Turned upside down, the portrait area would cover columns 46 to 315 and rows 161 to 520, so
    // both samples would fail.
    const cv::Vec3b portrait = upright.at<cv::Vec3b>(200, 675);
    const cv::Vec3b plain = upright.at<cv::Vec3b>(300, 200);
    EXPECT_GT(portrait[2], 150);
    // Bare card is also bright in red, so the low blue value is what tells the portrait from it.
    EXPECT_LT(portrait[0], 120);
    EXPECT_GT(plain[0], 200);
}

TEST(CardLocator, StandingCardIsLaidOnItsLongSide)
{
    cv::Mat photo(1200, 900, CV_8UC3, cv::Scalar(50, 50, 50));
    cv::rectangle(photo, cv::Rect(250, 200, 400, 635), cv::Scalar(230, 230, 230), cv::FILLED);
    const auto quad = FindCardQuad(photo);
    ASSERT_TRUE(quad.has_value());
    const double top = std::hypot((*quad)[1].x - (*quad)[0].x, (*quad)[1].y - (*quad)[0].y);
    const double side = std::hypot((*quad)[2].x - (*quad)[1].x, (*quad)[2].y - (*quad)[1].y);
    // The drawn card is 635 by 400, a ratio of about 1.59; 1.4 leaves room for inexact corners but
    // fails if the short edge comes first.
    EXPECT_GT(top, side * 1.4);
}

TEST(CardRecord, SlotsHoldTheFieldsAtTheirOffsets)
{
    CardReading front;
    front.name = "张三";
    front.sex = "男";
    front.nation = "汉";
    front.address = "北京市朝阳区建设路1号";
    front.idNumber = "11010519850709002X";
    front.birthYear = 1985;
    front.birthMonth = 7;
    front.birthDay = 9;
    // Filled with a visible character, so that bytes FillRecord fails to clear would show up.
    std::vector<char> record(kRecordBytes, 'x');
    FillRecord(front, record.data());
    EXPECT_STREQ(&record[0], "张三");
    EXPECT_STREQ(&record[272], "男");
    EXPECT_STREQ(&record[544], "1985.07.09");
    EXPECT_EQ(std::string(&record[kBirthMonthOffset], 2), "07");
    EXPECT_EQ(std::string(&record[kBirthDayOffset], 2), "09");
    EXPECT_STREQ(&record[816], "汉");
    EXPECT_STREQ(&record[1632], "北京市朝阳区建设路1号");
    EXPECT_STREQ(&record[1904], "11010519850709002X");
    EXPECT_EQ(record[2176], '\0');  // no authority on the front
    EXPECT_EQ(record[kRecordBytes - 1], '\0');

    CardReading back;
    back.front = false;
    back.authority = "北京市公安局朝阳分局";
    back.validFrom = "2010.01.01";
    back.validTo = "2020.01.01";
    // Reuses the buffer that held the front: a name left over from it would make the record look
    // like a front again.
    FillRecord(back, record.data());
    EXPECT_EQ(record[0], '\0');  // empty name: the back side
    EXPECT_STREQ(&record[1088], "2010.01.01");
    EXPECT_STREQ(&record[1360], "2020.01.01");
    EXPECT_STREQ(&record[2176], "北京市公安局朝阳分局");
}

TEST(CardRecord, OverlongTextIsCutInsideItsSlotOnACharacterBoundary)
{
    CardReading front;
    front.name = "名";
    for (int i = 0; i < 200; ++i)
        front.address += "长";  // 600 bytes of UTF-8
    std::vector<char> record(kRecordBytes, 0);
    FillRecord(front, record.data());
    const std::string address(&record[SlotOffset(kSlotAddress)]);
    // Strictly less, because the terminator needs a byte of the slot too.
    EXPECT_LT(address.size(), kSlotBytes);
    // Each character takes three bytes, so a remainder would mean a character cut in half. With
    // slots 272 bytes apart, the longest whole text is 270 bytes, or 90 characters.
    EXPECT_EQ(address.size() % 3, 0u);
    EXPECT_EQ(record[SlotOffset(kSlotIdNumber)], '\0');  // the next slot is untouched
}

}  // namespace
}  // namespace pell::cardsdk
