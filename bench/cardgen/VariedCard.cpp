/*
 * Draws one synthetic identity per call from fixed word lists. `Next` selects a pool by the
 * identity set, then draws name, nationality, sex, birth date, region, address, number and issuing
 * authority in turn. The chosen region ties the last four together: its names open the address,
 * its code opens the number and its city or province names the authority. Every random choice
 * takes numbers from the object's one generator, so adding, removing or moving a draw changes what
 * the same seed yields from there on.
 */
#include "bench/cardgen/VariedCard.h"

#include "outside/cardsdk/IdNumber.h"
#include "outside/cardsdk/Nations.h"
#include "platform/fonts/Utf8.h"

#include <array>
#include <span>
#include <cstdio>
#include <string_view>

namespace pell::cardgen {
namespace {

// `city` may be empty, as for 重庆市, where the county follows the province directly; code that needs
// a city must fall back to the province. `code` holds the six digits that open the ID number.
struct Region {
    std::string_view province, city, county, code;
};

// Names, places and streets one set of identities is drawn from.
struct IdentityPool {
    std::span<const std::string_view> surnames;  // compound and rare
    // The given-name lists are running UTF-8 text without separators: each code point is one
    // candidate, so a space or comma added here would turn up in names.
    std::string_view rareGiven;
    std::string_view commonGiven;
    std::span<const std::string_view> commonSurnames;
    std::span<const std::string_view> minorityGiven, minorityFamily;
    // Spans over arrays at namespace scope, so a pool copies nothing and its views stay valid for
    // the whole run. No list may be empty, because the draws compute size minus one.
    std::span<const Region> regions;
    std::span<const std::string_view> towns, villages, roads;
};

constexpr std::string_view kSurnames[] = {"欧阳", "司马", "诸葛", "上官", "慕容", "皇甫", "邝", "甯",
                                          "仝",   "隗",   "乜",   "谯",   "钟",   "龚",   "覃", "粟",
                                          "闫",   "栾",   "逯",   "鞠",   "缪",   "亓",   "厍", "郜"};
constexpr std::string_view kCommonSurnames[] = {"王", "李", "张", "刘", "陈", "杨", "赵", "黄", "周", "吴", "孙", "马"};
constexpr std::string_view kMinorityGiven[] = {"阿依古丽", "买买提", "古丽娜尔", "艾尔肯",
                                               "热依拉",   "吐尔逊", "巴特尔",   "其其格"};
constexpr std::string_view kMinorityFamily[] = {"艾买提", "吐尔洪", "阿不都", "热合曼", "巴图", "那日苏", "卡德尔", "玉素甫"};
constexpr Region kRegions[] = {
    {"新疆维吾尔自治区", "乌鲁木齐市", "天山区", "650102"},
    {"内蒙古自治区", "呼和浩特市", "赛罕区", "150105"},
    {"广西壮族自治区", "南宁市", "邕宁区", "450109"},
    {"安徽省", "亳州市", "谯城区", "341602"},
    {"河南省", "漯河市", "郾城区", "411102"},
    {"江苏省", "徐州市", "邳州市", "320382"},
    {"浙江省", "宁波市", "鄞州区", "330212"},
    {"重庆市", "", "涪陵区", "500102"},
    {"福建省", "漳州市", "芗城区", "350602"},
    {"湖北省", "武汉市", "硚口区", "420104"},
};
// Half of the towns and villages carry a character of the rarer kind.
constexpr std::string_view kTowns[] = {"城关镇",   "柘林镇", "垸里乡", "峪口镇", "岙山街道", "塬上乡",
                                       "新华街道", "东关镇", "红星乡", "坪坝镇", "和平街道", "莘庄镇"};
constexpr std::string_view kVillages[] = {"东岚村", "鄱湾村", "荥泽社区", "婺源村", "衢江社区", "滘口村",
                                          "新民村", "光明社区", "王庄村", "李家村", "幸福社区", "前进村"};
constexpr std::string_view kRoads[] = {"解放北路", "建设南街", "人民东路", "胜利西巷", "滨河大道", "光华路", "文昌巷", "丰泽街"};

// Filled by position. Many neighbouring members have the same type, so swapping, say, towns and
// villages would still compile and only show in the generated addresses.
constexpr IdentityPool kSecondPool = {
    kSurnames, "喆堃淼犇焱鑫昊玥婧琰翀彧祎珺璐瑄洺骞晗赟昶炜韬嫣曦萱颢煜琛玙瑾珩钰璇芃嫚懿旻晔",
    "建国秀兰志强海燕立新子涵思远文博明华丽娟伟军", kCommonSurnames, kMinorityGiven, kMinorityFamily, kRegions, kTowns,
    kVillages, kRoads};

// The third set shares no rare character, region, town or street with the second.
constexpr std::string_view kSurnames3[] = {"东方", "端木", "公孙", "令狐", "司徒", "宇文", "郗", "宓",
                                           "訾",   "禚",   "蒯",   "逄",   "昝",   "笪",   "佘", "滕",
                                           "阚",   "郦",   "暴",   "殳",   "靳",   "糜",   "眭", "郏"};
constexpr std::string_view kCommonSurnames3[] = {"徐", "朱", "胡", "郭", "何", "高", "林", "罗", "郑", "梁", "谢", "宋"};
constexpr std::string_view kMinorityGiven3[] = {"努尔", "帕丽旦", "阿依努尔", "哈斯", "乌兰", "木拉提", "巴哈尔", "阿力木"};
constexpr std::string_view kMinorityFamily3[] = {"买提",   "吾斯曼", "阿布拉", "塔依尔",
                                                 "巴雅尔", "阿力甫", "伊明",   "沙吾提"};
constexpr Region kRegions3[] = {
    {"江西省", "上饶市", "鄱阳县", "361128"},   {"湖北省", "黄冈市", "蕲春县", "421126"},
    {"山东省", "菏泽市", "鄄城县", "371726"},   {"四川省", "成都市", "郫都区", "510117"},
    {"四川省", "成都市", "邛崃市", "510183"},   {"安徽省", "黄山市", "黟县", "341023"},
    {"安徽省", "宿州市", "埇桥区", "341302"},   {"四川省", "南充市", "阆中市", "511381"},
    {"河南省", "平顶山市", "郏县", "410425"},   {"山东省", "临沂市", "郯城县", "371322"},
    {"河北省", "保定市", "涞水县", "130623"},   {"浙江省", "丽水市", "缙云县", "331122"},
};
constexpr std::string_view kTowns3[] = {"甪直镇", "埭溪镇", "濮院镇", "畈上乡", "垌中镇", "沙湾街道",
                                        "城南街道", "石岗镇", "西塘镇", "龙泉乡", "浒关镇", "莆头乡"};
constexpr std::string_view kVillages3[] = {"塆里村", "畈心村", "垭口村", "湴田村", "岽背村", "圳头社区",
                                           "东风村", "和平村", "张家村", "向阳社区", "漕河村", "汊口村"};
constexpr std::string_view kRoads3[] = {"人民中路", "学府路", "槐荫巷", "枞阳路", "秀水街", "沣河大道", "泮池路", "嵩山路"};

constexpr IdentityPool kThirdPool = {
    kSurnames3, "皓旸翾婳妘昀玹琇珏瑀璟琪骐骁晞暄炅煊烨熠湉淏淇沅沐蔚苒芮菡颀颉垚燚铖锴镕钊",
    "春梅国庆玉兰桂英德明家豪俊杰雨轩欣怡浩然", kCommonSurnames3, kMinorityGiven3, kMinorityFamily3, kRegions3, kTowns3,
    kVillages3, kRoads3};

// Uniform choice from a list that has at least one entry; for an empty one `size() - 1` would wrap
// round to a huge index. The result is a view into the list's text, not a copy.
template <typename C>
std::string_view Pick(std::mt19937& rng, const C& items)
{
    return items[std::uniform_int_distribution<size_t>(0, items.size() - 1)(rng)];
}

// Both ends are included: `Uniform(rng, 0, 2) == 0` holds one time in three.
int Uniform(std::mt19937& rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

// One character of `chars`, chosen by code point. The text has to be decoded first, since a
// Chinese character takes several bytes in UTF-8 and a byte index could land in the middle of one.
std::string Given(std::mt19937& rng, std::string_view chars)
{
    const std::u32string all = DecodeUtf8(chars);
    return EncodeUtf8(all[std::uniform_int_distribution<size_t>(0, all.size() - 1)(rng)]);
}

// Builds an address of random length below the given region; it does not limit the length itself,
// the caller does.
std::string Address(std::mt19937& rng, const IdentityPool& pool, const Region& region)
{
    std::string a = std::string(region.province) + std::string(region.city) + std::string(region.county);
    // An even choice between a country address (town, village, house) and a street address (road,
    // number).
    if (Uniform(rng, 0, 1) == 0) {
        a += std::string(Pick(rng, pool.towns)) + std::string(Pick(rng, pool.villages));
        // Either group and house, such as 3组45号, or a plain number up to 260号.
        a += Uniform(rng, 0, 1) ? std::to_string(Uniform(rng, 1, 12)) + "组" + std::to_string(Uniform(rng, 1, 99)) + "号"
                                : std::to_string(Uniform(rng, 1, 260)) + "号";
    } else {
        a += std::string(Pick(rng, pool.roads));
        // Four equally likely forms: 120号, 12-5号, 120号15幢3单元1204室 and 45号附3号. The third is the
        // longest, with up to 15 characters after the road.
        switch (Uniform(rng, 0, 3)) {
        case 0: a += std::to_string(Uniform(rng, 1, 300)) + "号"; break;
        case 1: a += std::to_string(Uniform(rng, 1, 99)) + "-" + std::to_string(Uniform(rng, 1, 30)) + "号"; break;
        case 2:
            a += std::to_string(Uniform(rng, 1, 200)) + "号" + std::to_string(Uniform(rng, 1, 28)) + "幢" +
                 std::to_string(Uniform(rng, 1, 6)) + "单元" + std::to_string(Uniform(rng, 101, 2806)) + "室";
            break;
        default: a += std::to_string(Uniform(rng, 1, 80)) + "号附" + std::to_string(Uniform(rng, 1, 9)) + "号"; break;
        }
    }
    return a;
}

}  // namespace

CVariedCard::CVariedCard(unsigned seed, IdentitySet set) : rng_(seed), set_(set) {}

CardIdentity CVariedCard::Next()
{
    // A reference to one of the two constant pools, so choosing a set costs nothing per card.
    const IdentityPool& pool = set_ == IdentitySet::Third ? kThirdPool : kSecondPool;
    CardIdentity c;
    const auto nations = cardsdk::Nations();
    // Values 0 and 1, two in ten, lead to a joined minority name.
    const int kind = Uniform(rng_, 0, 9);
    if (kind < 2) {
        // Uyghur, Kazakh, Mongolian …: given name and father's name joined by a middle dot.
        c.name = std::string(Pick(rng_, pool.minorityGiven)) + "·" + std::string(Pick(rng_, pool.minorityFamily));
        // The fixed indices depend on the order of the nations list, which must hold at least 17
        // entries. Name and nationality are drawn separately, so a name can come with any of the
        // three.
        c.nation = std::string(nations[std::array<size_t, 3>{1, 4, 16}[size_t(Uniform(rng_, 0, 2))]]);
    } else {
        // A compound or rare surname on a third of the cards, a rare character in a
        // quarter of the given names' characters.
        c.name = std::string(Uniform(rng_, 0, 2) == 0 ? Pick(rng_, pool.surnames) : Pick(rng_, pool.commonSurnames));
        const int given = Uniform(rng_, 1, 2);
        // Rare or common is decided anew for each character, so a two-character given name can mix
        // both kinds.
        for (int i = 0; i < given; ++i)
            c.name += Given(rng_, Uniform(rng_, 0, 3) == 0 ? pool.rareGiven : pool.commonGiven);
        // Three cards in four take the first nation. The rest draw from the whole list, the first
        // entry included.
        c.nation = Uniform(rng_, 0, 3) ? std::string(nations[0]) : std::string(Pick(rng_, nations));
    }
    // Settled before the number is built, because the parity of the sequence depends on it.
    const bool male = Uniform(rng_, 0, 1) == 1;
    c.sex = male ? "男" : "女";
    c.birthYear = Uniform(rng_, 1935, 2010);
    c.birthMonth = Uniform(rng_, 1, 12);
    // Stopping at 28 makes the day valid in every month, February included, without a leap-year
    // test.
    c.birthDay = Uniform(rng_, 1, 28);

    const Region& region = pool.regions[size_t(Uniform(rng_, 0, int(pool.regions.size()) - 1))];
    // Three lines of ten characters at most, as the card holds them.
    do
        c.address = Address(rng_, pool, region);
    while (DecodeUtf8(c.address).size() > 30);

    // Room for 6 + 4 + 2 + 2 + 3 = 17 digits and the terminating zero.
    char first17[18];
    int sequence = Uniform(rng_, 0, 999);
    // The sequence is odd for men and even for women. On a mismatch it moves up by one: 42 becomes
    // 43 for a man. For a woman 999 wraps to 0, which is even and keeps to three digits.
    if ((sequence % 2 == 1) != male)
        sequence = (sequence + 1) % 1000;
    // Region 650102, born 1987-03-05, sequence 43 gives 65010219870305043. The code is a view,
    // which promises no terminating zero, so it is copied into a string for `%s`.
    std::snprintf(first17, sizeof first17, "%s%04d%02d%02d%03d", std::string(region.code).c_str(), c.birthYear,
                  c.birthMonth, c.birthDay, sequence);
    c.idNumber = std::string(first17) + cardsdk::IdCheckCharacter(first17);

    // Without a city the province takes its place: 重庆市公安局涪陵区分局.
    c.authority = std::string(region.city.empty() ? region.province : region.city) + "公安局" +
                  std::string(region.county) + "分局";
    RandomValidity(rng_, 2003, 2025, c);
    return c;
}

}  // namespace pell::cardgen
