/*
 * Builds a fixed set of invented words and product families from one seed in the constructor, then
 * hands out one name and description for each call to next. Every choice draws on the single
 * RandomSource m_random in a fixed order, so the constructor's draws and each call's draws must
 * keep that order for a seed to give the same catalogue. next picks one of four name sources and
 * records the name in the m_earlier sample, which later duplicates and case variants draw from. It
 * then writes a description in the alphabet of the name's first letter.
 */
#include "entrygenerator.h"

#include <algorithm>
#include <cmath>

namespace morvantic::generate {

namespace {

// These counts fix how many draws the constructor makes before the first entry, so changing them
// changes every entry for a given seed.
constexpr int kFamilies = 5000;
constexpr int kLatinWords = 1200;
constexpr int kCyrillicWords = 600;
// This is the upper bound of m_earlier; once it is full, remember replaces slots instead of
// growing the sample.
constexpr std::size_t kEarlierSample = 4096;

struct Alphabet
{
    QStringView consonants;
    QStringView vowels;
};

const Alphabet kLatin{u"bcdfghjklmnprstvwxz", u"aeiouy"};
const Alphabet kCyrillic{u"бвгджзклмнпрстфхцчшщ", u"аеёиоуыэюя"};

// below(n) with n = letters.size() gives an index from 0 to n - 1; both strings of each alphabet
// here hold letters, so n is never 0.
QChar pick(RandomSource& random, QStringView letters)
{
    return letters.at(random.below(std::uint32_t(letters.size())));
}

// Each syllable is a consonant then a vowel, and with chance 0.4 a closing consonant follows. With
// syllables = 2 the result has 4 or 5 letters, for example "bado" or "badon".
QString word(RandomSource& random, const Alphabet& alphabet, int syllables)
{
    QString w;
    for (int i = 0; i < syllables; ++i) {
        w += pick(random, alphabet.consonants);
        w += pick(random, alphabet.vowels);
    }
    if (random.chance(0.4))
        w += pick(random, alphabet.consonants);
    return w;
}

// Only the first letter is upper-cased; an empty word comes back unchanged.
QString capitalized(QString w)
{
    if (!w.isEmpty())
        w[0] = w.at(0).toUpper();
    return w;
}

// A name is cut at the limit like a user would shorten it: no blank left at
// the end.
QString fitName(QString name)
{
    // The name is cut to kMaxNameLength (30) characters, then trailing blanks are dropped, but at
    // least one character always stays, so the name is never emptied.
    name.truncate(EntryGenerator::kMaxNameLength);
    while (name.size() > 1 && name.endsWith(QLatin1Char(' ')))
        name.chop(1);
    return name;
}

} // namespace

EntryGenerator::EntryGenerator(std::uint64_t seed) : m_random(seed)
{
    // Words have 1 to 4 syllables, so each word has 2 to 9 letters.
    m_latinWords.reserve(kLatinWords);
    for (int i = 0; i < kLatinWords; ++i)
        m_latinWords.push_back(word(m_random, kLatin, m_random.between(1, 4)));
    m_cyrillicWords.reserve(kCyrillicWords);
    for (int i = 0; i < kCyrillicWords; ++i)
        m_cyrillicWords.push_back(word(m_random, kCyrillic, m_random.between(1, 4)));

    m_families.reserve(kFamilies);
    for (int i = 0; i < kFamilies; ++i) {
        // About 30% of families are Cyrillic, and names built from such a family take their added
        // word from the Cyrillic pool.
        const bool cyrillic = m_random.chance(0.3);
        const Alphabet& alphabet = cyrillic ? kCyrillic : kLatin;
        QString stem;
        // Below 0.1 gives an acronym of 2 or 3 upper-case letters, 0.1 to 0.25 gives two words,
        // and the rest get one word of 2 or 3 syllables.
        const double kind = m_random.unit();
        if (kind < 0.1) {
            // An acronym.
            stem = word(m_random, alphabet, 1).toUpper();
        } else if (kind < 0.25) {
            // Two words run together.
            stem = capitalized(word(m_random, alphabet, m_random.between(1, 2))) +
                   capitalized(word(m_random, alphabet, m_random.between(1, 2)));
        } else {
            stem = capitalized(word(m_random, alphabet, m_random.between(2, 3)));
        }
        // A family's index is its rank in the weighting below, so the families pushed first are
        // the common ones.
        m_families.push_back({stem, cyrillic});
    }

    // Rank r is chosen in proportion to 1 / (r + 1): a few families hold a
    // large share of the catalogue, most hold a few entries.
    m_familyWeights.reserve(kFamilies);
    // The weights are running sums of 1/(r+1), divided by the total so the last one is 1. With
    // 5000 families the total is about 9.09, so rank 0 gets about 11% of family names and rank 1
    // about 5.5%.
    double total = 0;
    for (int r = 0; r < kFamilies; ++r) {
        total += 1.0 / (r + 1);
        m_familyWeights.push_back(total);
    }
    for (double& w : m_familyWeights)
        w /= total;

    // These are the suffixes that familyName may append as a version.
    m_versions = {QStringLiteral("2"),    QStringLiteral("3"),    QStringLiteral("3.1"),
                  QStringLiteral("95"),   QStringLiteral("97"),   QStringLiteral("98"),
                  QStringLiteral("2000"), QStringLiteral("XP"),   QStringLiteral("7"),
                  QStringLiteral("10"),   QStringLiteral("11"),   QStringLiteral("2024"),
                  QStringLiteral("Pro"),  QStringLiteral("Lite"), QStringLiteral("SE")};
}

// One unit value decides the source: below 0.03 an exact earlier name, 0.03 to 0.07 a case
// variant, 0.07 to 0.09 a short name, and the rest a family name. While m_earlier is empty, only
// the last two sources can be taken, so the first entry is never a repeat.
GeneratedEntry EntryGenerator::next()
{
    QString name;
    const double kind = m_random.unit();
    if (!m_earlier.empty() && kind < 0.03)
        name = earlierName();
    else if (!m_earlier.empty() && kind < 0.07)
        name = caseVariant();
    else if (kind < 0.09)
        name = shortName();
    else
        name = familyName();
    // Every name, repeats included, is offered to the sample, so a name that comes up often gets
    // more chances of being drawn again.
    remember(name);

    // Every source yields at least one character, so at(0) exists; a Cyrillic family stem
    // therefore gives a Cyrillic description.
    const bool cyrillic = name.at(0).script() == QChar::Script_Cyrillic;
    return {name, description(cyrillic)};
}

QString EntryGenerator::familyName()
{
    const double u = m_random.unit();
    // upper_bound finds the first cumulative weight above u, so rank r covers u in [w[r-1], w[r]).
    const auto it = std::upper_bound(m_familyWeights.begin(), m_familyWeights.end(), u);
    // The min keeps the rank in range when rounding leaves the last weight just below u and the
    // search returns end.
    const auto rank =
        std::min<std::size_t>(std::size_t(it - m_familyWeights.begin()), m_families.size() - 1);
    const Family& family = m_families[rank];
    const auto& words = family.cyrillic ? m_cyrillicWords : m_latinWords;

    QString name = family.stem;
    // 85% of family names get a word from the family's alphabet, capitalized 60% of the time. 45%
    // get a version. fitName then cuts anything over 30 characters.
    if (m_random.chance(0.85)) {
        QString product = words[m_random.below(std::uint32_t(words.size()))];
        name += QLatin1Char(' ') + (m_random.chance(0.6) ? capitalized(product) : product);
    }
    if (m_random.chance(0.45))
        name += QLatin1Char(' ') + m_versions[m_random.below(std::uint32_t(m_versions.size()))];
    return fitName(name);
}

// The name has 1 to 3 letters, each a consonant or a vowel at even odds, and comes out all upper
// case or capitalized. This is the only source of one-character names.
QString EntryGenerator::shortName()
{
    const Alphabet& alphabet = m_random.chance(0.3) ? kCyrillic : kLatin;
    QString name;
    const int length = m_random.between(1, 3);
    for (int i = 0; i < length; ++i)
        name += pick(m_random, m_random.chance(0.5) ? alphabet.consonants : alphabet.vowels);
    return m_random.chance(0.5) ? name.toUpper() : capitalized(name);
}

// This requires m_earlier to be non-empty, which next checks before calling either this or
// caseVariant.
QString EntryGenerator::earlierName()
{
    return m_earlier[m_random.below(std::uint32_t(m_earlier.size()))];
}

// Each of three forms has a one-third chance: upper case, lower case, or the first letter's case
// flipped. The result can equal the earlier name, as toUpper of an acronym does, and then it is an
// exact repeat.
QString EntryGenerator::caseVariant()
{
    const QString name = earlierName();
    switch (m_random.below(3)) {
    case 0:
        return name.toUpper();
    case 1:
        return name.toLower();
    default: {
        QString flipped = name;
        const QChar c = flipped.at(0);
        flipped[0] = c.isUpper() ? c.toLower() : c.toUpper();
        return flipped;
    }
    }
}

// The sample fills to 4096 names, then each new name overwrites a random slot with chance 1/8, so
// later names keep entering without the sample growing.
void EntryGenerator::remember(const QString& name)
{
    if (m_earlier.size() < kEarlierSample)
        m_earlier.push_back(name);
    else if (m_random.chance(0.125))
        m_earlier[m_random.below(std::uint32_t(kEarlierSample))] = name;
}

QString EntryGenerator::description(bool cyrillic)
{
    // Lengths spread evenly on a logarithmic scale: half of them are under
    // about 320 characters, and a few come close to the maximum.
    const double span = std::log(double(kMaxRefLength) / kMinRefLength);
    const int length =
        std::clamp(int(std::lround(kMinRefLength * std::exp(m_random.unit() * span))),
                   kMinRefLength, kMaxRefLength);
    const auto& words = cyrillic ? m_cyrillicWords : m_latinWords;

    QString text;
    text.reserve(length + 40);
    // Whole sentences of 4 to 14 words are added until the text reaches the length, then the text
    // is cut back to exactly that length.
    while (text.size() < length) {
        const int sentence = m_random.between(4, 14);
        for (int i = 0; i < sentence; ++i) {
            const QString& w = words[m_random.below(std::uint32_t(words.size()))];
            text += i == 0 ? capitalized(w) : w;
            if (i + 1 < sentence)
                text += m_random.chance(0.08) ? QStringLiteral(", ") : QStringLiteral(" ");
        }
        text += QStringLiteral(". ");
    }
    text.truncate(length);
    // A cut that lands on a blank, such as after ". " or between words, ends on a full stop
    // instead. Because the length is at least 50, text[length - 1] always exists.
    if (text.endsWith(QLatin1Char(' ')))
        text[length - 1] = QLatin1Char('.');
    return text;
}

} // namespace morvantic::generate
