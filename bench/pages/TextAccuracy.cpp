/*
 * Scores recognised text by its edit distance from the reference, and builds the plain strings for
 * such a comparison from character codes or separate lines.
 */
#include "bench/pages/TextAccuracy.h"

#include <algorithm>

namespace pell {
namespace {

// Works on whole code points, so a character stored as a surrogate pair counts as one edit.
std::u32string WithoutSpace(const QString& text)
{
    std::u32string out;
    for (char32_t c : text.toStdU32String()) {
        if (!QChar::isSpace(c))
            out.push_back(c);
    }
    return out;
}

}  // namespace

double CharacterAccuracy(const QString& reference, const QString& recognised)
{
    const std::u32string a = WithoutSpace(reference), b = WithoutSpace(recognised);
    if (a.empty())
        return b.empty() ? 1.0 : 0.0;
    // One row of the edit-distance table is enough: diagonal keeps the value from the row above
    // that the update overwrites.
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = up;
        }
    }
    // Extra characters can push the distance past the reference length: 4 edits against 2
    // characters would give -1, hence the floor.
    return std::max(0.0, 1.0 - double(row[b.size()]) / double(a.size()));
}

QString TextOfCodes(const uint16_t* codes, int count)
{
    QString text;
    for (int i = 0; i < count; ++i) {
        if (codes[i] != 0)
            text += QChar(char16_t(codes[i]));
    }
    return text;
}

QString JoinLines(const std::vector<QString>& lines)
{
    QString text;
    for (const QString& line : lines)
        text += line;
    return text;
}

}  // namespace pell
