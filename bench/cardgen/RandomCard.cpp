/*
 * Makes up the text of identity cards from a seeded generator. CRandomCard::Next draws name, sex,
 * nationality, birth date and address, then builds the ID number from the birth date and sex
 * already chosen, so those must be drawn first. RandomValidity fills the two validity dates of a
 * card it is handed and leaves the other fields alone. Places are picked independently, so
 * district, province, region code and authority need not agree.
 */
#include "bench/cardgen/RandomCard.h"

#include "outside/cardsdk/IdNumber.h"
#include "outside/cardsdk/Nations.h"
#include "platform/fonts/Utf8.h"

#include <array>
#include <cstdio>
#include <string_view>

namespace pell::cardgen {
namespace {

constexpr std::array<std::string_view, 40> kSurnames = {
    "王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周", "徐", "孙", "马", "朱", "胡", "郭", "何", "高", "林", "罗",
    "郑", "梁", "谢", "宋", "唐", "许", "韩", "冯", "邓", "曹", "彭", "曾", "肖", "田", "董", "袁", "潘", "于", "蒋", "蔡"};
// Characters listed twice, such as 伟 and 丹, come up twice as often.
constexpr std::string_view kGivenChars =
    "伟芳娜秀英敏静丽强磊军洋勇艳杰娟涛明超秀兰霞平刚桂英华建国志红玉梅晓东文斌宇浩然子轩欣怡"
    "佳琪雨婷思远博文俊杰嘉怡梓涵一鸣海燕春雷永明德华立新宏伟丹丹亮瑞雪晨阳";
constexpr std::array<std::string_view, 12> kProvinces = {"北京市", "上海市", "广东省广州市", "江苏省南京市",
                                                         "浙江省杭州市", "四川省成都市", "湖北省武汉市",
                                                         "山东省济南市", "河南省郑州市", "陕西省西安市",
                                                         "福建省厦门市", "湖南省长沙市"};
constexpr std::array<std::string_view, 10> kDistricts = {"朝阳区", "海淀区", "西湖区", "武侯区", "天河区",
                                                         "鼓楼区", "江汉区", "历下区", "雁塔区", "思明区"};
constexpr std::array<std::string_view, 12> kStreets = {"建设路", "人民路", "解放大道", "中山路", "和平街",
                                                       "长安街", "光明路", "新华路", "文化路", "青年路",
                                                       "胜利街", "东风路"};
constexpr std::array<std::string_view, 6> kRegionCodes = {"110105", "310104", "440106", "320106", "330106", "510107"};

template <typename T>
const T& Pick(std::mt19937& rng, const T* items, size_t count)
{
    // Both bounds are inclusive, hence count - 1; a count of 0 would wrap round to a huge index,
    // so the list must not be empty.
    return items[std::uniform_int_distribution<size_t>(0, count - 1)(rng)];
}

int Uniform(std::mt19937& rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

std::string Date(int y, int m, int d)
{
    char s[16];
    std::snprintf(s, sizeof s, "%04d.%02d.%02d", y, m, d);
    return s;
}

}  // namespace

void RandomValidity(std::mt19937& rng, int firstYear, int lastYear, CardIdentity& card)
{
    const int from = Uniform(rng, firstYear, lastYear);
    // Stopping at day 28 keeps the date valid in every month, and also after years are added.
    const int m = Uniform(rng, 1, 12), d = Uniform(rng, 1, 28);
    // 0 stands for a card without an end date. Otherwise the end keeps month and day: 2019.05.17
    // with 10 years gives 2029.05.17.
    const int years = std::array<int, 4>{5, 10, 20, 0}[size_t(Uniform(rng, 0, 3))];
    card.validFrom = Date(from, m, d);
    card.validTo = years == 0 ? "长期" : Date(from + years, m, d);
}

CardIdentity CRandomCard::Next()
{
    CardIdentity c;
    // Decoded first so that a pick is a whole character and not one byte of its UTF-8 form.
    const std::u32string given = DecodeUtf8(kGivenChars);
    c.name = std::string(Pick(rng_, kSurnames.data(), kSurnames.size()));
    // Three names in ten get one given character, the others two, which may be the same.
    const int givenCount = Uniform(rng_, 1, 10) <= 3 ? 1 : 2;
    for (int i = 0; i < givenCount; ++i)
        c.name += EncodeUtf8(Pick(rng_, given.data(), given.size()));

    const bool male = Uniform(rng_, 0, 1) == 1;
    c.sex = male ? "男" : "女";
    // Most cards carry 汉; the others spread over all nationalities.
    const auto nations = cardsdk::Nations();
    // The second pick can also return the first entry, so its share is slightly above 60 %.
    c.nation = Uniform(rng_, 0, 9) < 6 ? std::string(nations[0]) : std::string(Pick(rng_, nations.data(), nations.size()));

    c.birthYear = Uniform(rng_, 1940, 2006);
    c.birthMonth = Uniform(rng_, 1, 12);
    c.birthDay = Uniform(rng_, 1, 28);

    c.address = std::string(Pick(rng_, kProvinces.data(), kProvinces.size())) +
                std::string(Pick(rng_, kDistricts.data(), kDistricts.size())) +
                std::string(Pick(rng_, kStreets.data(), kStreets.size())) + std::to_string(Uniform(rng_, 1, 399)) +
                "号";
    if (Uniform(rng_, 0, 1) == 1)
        c.address += std::to_string(Uniform(rng_, 1, 30)) + "栋" + std::to_string(Uniform(rng_, 101, 2608)) + "室";

    // Exactly 17 digits and the terminator: 6 for the region, 8 for the birth date, 3 for the
    // sequence.
    char first17[18];
    int sequence = Uniform(rng_, 0, 999);
    if ((sequence % 2 == 1) != male)  // the last digit of the sequence is odd for men
        sequence = (sequence + 1) % 1000;
    std::snprintf(first17, sizeof first17, "%s%04d%02d%02d%03d",
                  std::string(Pick(rng_, kRegionCodes.data(), kRegionCodes.size())).c_str(), c.birthYear,
                  c.birthMonth, c.birthDay, sequence);
    // The eighteenth character is computed from the other 17, so it has to come after any change
    // to them.
    c.idNumber = std::string(first17) + cardsdk::IdCheckCharacter(first17);

    c.authority = std::string(Pick(rng_, kProvinces.data(), kProvinces.size())) + "公安局" +
                  std::string(Pick(rng_, kDistricts.data(), kDistricts.size())) + "分局";
    RandomValidity(rng_, 2005, 2024, c);
    return c;
}

}  // namespace pell::cardgen
