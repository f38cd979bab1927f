/*
 * Keeps the table of nationality names and snaps a recognised text to one of them. Both sides are
 * decoded to code points, so that whole characters are compared, and each name is scored by the
 * characters it shares with the text.
 */
#include "outside/cardsdk/Nations.h"

#include "platform/fonts/Utf8.h"

#include <array>

namespace pell::cardsdk {
namespace {

constexpr std::array<std::string_view, 56> kNations = {
    "汉", "蒙古", "回", "藏", "维吾尔", "苗", "彝", "壮", "布依", "朝鲜", "满", "侗", "瑶", "白",
    "土家", "哈尼", "哈萨克", "傣", "黎", "傈僳", "佤", "畲", "高山", "拉祜", "水", "东乡", "纳西", "景颇",
    "柯尔克孜", "土", "达斡尔", "仫佬", "羌", "布朗", "撒拉", "毛南", "仡佬", "锡伯", "阿昌", "普米", "塔吉克", "怒",
    "乌孜别克", "俄罗斯", "鄂温克", "德昂", "保安", "裕固", "京", "塔塔尔", "独龙", "鄂伦春", "赫哲", "门巴", "珞巴", "基诺",
};

}  // namespace

std::span<const std::string_view> Nations() { return kNations; }

std::string NearestNation(std::string_view recognised)
{
    const std::u32string text = DecodeUtf8(recognised);
    std::string_view best;
    // Holds the best score, not a count of characters. Starting at 0, it lets only a positive
    // score win.
    int bestShared = 0;
    size_t bestLength = 0;
    for (std::string_view nation : kNations) {
        const std::u32string n = DecodeUtf8(nation);
        int shared = 0;
        for (char32_t c : n)
            if (text.find(c) != std::u32string::npos)
                ++shared;
        // Credit for matching the whole name outweighs partial matches of longer ones.
        const int score = shared * 2 - int(n.size() > text.size() ? n.size() - text.size() : 0);
        // For "土", the name "土家" scores 2 - 1 = 1 and "土" scores 2, so the exact name wins
        // although it stands later in the table.
        if (shared > 0 && (score > bestShared || (score == bestShared && n.size() < bestLength))) {
            best = nation;
            bestShared = score;
            bestLength = n.size();
        }
    }
    return best.empty() ? std::string(recognised) : std::string(best);
}

}  // namespace pell::cardsdk
