/*
 * Builds name lists meant to strain a search, one list per kind, together with the prefixes and
 * whole names that probe them hardest. Ordinary names come from EntryGenerator. Extra choices come
 * from a second RandomSource seeded with the seed XORed with a constant for each kind, so one seed
 * fixes both streams. The alphabetical and reverse kinds reuse the shared-start list, sorted by
 * code point.
 */
#include "worstcatalogue.h"

#include "entrygenerator.h"
#include "randomsource.h"

#include <algorithm>

namespace morvantic::generate {

namespace {

// Every other name in sharedStartNames begins with this, and most texts in hardPrefixes extend it
// or branch off just after it.
const QString kSharedStart = QStringLiteral("Micros");

// Letters each with three or four case forms (k, s, sigma, theta, omega,
// a with ring, and their variants): a name of them has a great many
// spellings.
const QString kManyFormLetters = QStringLiteral("ksσθωå");
// This is thirty letters, each taken from kManyFormLetters, so every position can be respelled; it
// also fills the 30-character name limit exactly.
const QString kManyFormName = QStringLiteral("kσsθωåksθσωåkskσθωåsθkσωåksσθω");

QString emoji(RandomSource& random)
{
    // This is one of 64 code points from U+1F600, outside the Basic Multilingual Plane, so it
    // takes two UTF-16 units.
    const char32_t c = U'\U0001F600' + random.below(64);
    return QString::fromUcs4(&c, 1);
}

QString deseret(RandomSource& random)
{
    // This is one of 80 code points from U+10400, also two UTF-16 units each.
    const char32_t c = U'\U00010400' + random.below(80);
    return QString::fromUcs4(&c, 1);
}

QString fit(QString name)
{
    // A surrogate pair is never cut in half.
    if (name.size() > EntryGenerator::kMaxNameLength) {
        // The cut is at 30 UTF-16 units; if the last unit kept opens a surrogate pair, its partner
        // was cut off, so it goes too, leaving 29.
        name.truncate(EntryGenerator::kMaxNameLength);
        if (name.back().isHighSurrogate())
            name.chop(1);
    }
    return name;
}

// Half the names share the start, the rest are ordinary ones.
std::vector<QString> sharedStartNames(std::int64_t count, std::uint64_t seed)
{
    EntryGenerator generator(seed);
    RandomSource random(seed ^ 0x5eed);
    std::vector<QString> names;
    names.reserve(std::size_t(count));
    for (std::int64_t i = 0; i < count; ++i) {
        // Even indexes get "Microsoft Word " plus six lower-case letters, a blank and a number
        // below 100000. That is at most 15 + 6 + 1 + 5 = 27 characters, so fit never cuts these.
        if (i % 2 == 0) {
            QString tail;
            for (int j = 0; j < 6; ++j)
                tail += QChar(u'a' + random.below(26));
            names.push_back(fit(kSharedStart + QStringLiteral("oft Word ") + tail +
                                QLatin1Char(' ') + QString::number(random.below(100000))));
        } else {
            // Odd indexes take the generator's names in turn, so the generator runs for only half
            // the count.
            names.push_back(generator.next().name);
        }
    }
    return names;
}

std::vector<QString> outsideBmpNames(std::int64_t count, std::uint64_t seed)
{
    EntryGenerator generator(seed);
    RandomSource random(seed ^ 0xb3b);
    std::vector<QString> names;
    names.reserve(std::size_t(count));
    // The loop stops one short, so the last name in store order is always the fixed emoji name
    // that hardPrefixes and hardLookups aim at.
    for (std::int64_t i = 0; i + 1 < count; ++i) {
        QString name = generator.next().name;
        // Of ten equal outcomes, three put an emoji and a blank in front, two a Deseret letter in
        // front, two an emoji and a Deseret letter in the middle, and three leave the name as it
        // is.
        const std::uint32_t kind = random.below(10);
        if (kind < 3)
            name = emoji(random) + QLatin1Char(' ') + name;
        else if (kind < 5)
            name = deseret(random) + name;
        else if (kind < 7)
            name.insert(name.size() / 2, emoji(random) + deseret(random));
        names.push_back(fit(name));
    }
    if (count > 0)
        names.push_back(QString::fromUcs4(U"\U0001F600") + QStringLiteral(" Last of all"));
    return names;
}

std::vector<QString> caseSpellingNames(std::int64_t count, std::uint64_t seed)
{
    EntryGenerator generator(seed);
    RandomSource random(seed ^ 0xca5e);
    std::vector<QString> names;
    names.reserve(std::size_t(count));
    // Hundreds of spellings, all in the second half of store order.
    const std::int64_t spellings = std::min<std::int64_t>(600, count / 2);
    const std::int64_t every = spellings > 0 ? (count / 2) / spellings : 0;
    std::int64_t placed = 0;
    for (std::int64_t i = 0; i < count; ++i) {
        // When spellings is 0, placed < spellings is false first, so the modulo by every = 0 never
        // runs.
        if (i >= count / 2 && placed < spellings && (i - count / 2) % every == 0) {
            QString spelled;
            for (const QChar c : kManyFormName) {
                static const QString forms[] = {
                    QStringLiteral("kK\u212A"), QStringLiteral("sS\u017F"),
                    QStringLiteral("σΣς"),      QStringLiteral("θΘϑϴ"),
                    QStringLiteral("ωΩ\u2126"), QStringLiteral("åÅ\u212B")};
                // Each letter is replaced by a random form from the row at its index in
                // kManyFormLetters; the rows follow that string's order.
                const QString& f = forms[kManyFormLetters.indexOf(c)];
                spelled += f.at(random.below(std::uint32_t(f.size())));
            }
            names.push_back(spelled);
            ++placed;
        } else {
            names.push_back(generator.next().name);
        }
    }
    return names;
}

} // namespace

// This is a linear, case-sensitive match against the name of each kind; any other text gives
// nullopt.
std::optional<WorstKind> worstKindNamed(const QString& name)
{
    for (const WorstKind kind : allWorstKinds()) {
        if (worstKindName(kind) == name)
            return kind;
    }
    return std::nullopt;
}

QString worstKindName(WorstKind kind)
{
    switch (kind) {
    case WorstKind::Random:
        return QStringLiteral("random");
    case WorstKind::Alphabetical:
        return QStringLiteral("alphabetical");
    case WorstKind::ReverseAlphabetical:
        return QStringLiteral("reverse");
    case WorstKind::SharedStart:
        return QStringLiteral("shared");
    case WorstKind::OutsideBmp:
        return QStringLiteral("outside-bmp");
    case WorstKind::CaseSpellings:
        return QStringLiteral("case-spellings");
    }
    return {};
}

std::vector<WorstKind> allWorstKinds()
{
    return {WorstKind::Random,      WorstKind::Alphabetical, WorstKind::ReverseAlphabetical,
            WorstKind::SharedStart, WorstKind::OutsideBmp,   WorstKind::CaseSpellings};
}

std::vector<QString> worstNames(WorstKind kind, std::int64_t count, std::uint64_t seed)
{
    switch (kind) {
    case WorstKind::Random: {
        EntryGenerator generator(seed);
        std::vector<QString> names;
        names.reserve(std::size_t(count));
        for (std::int64_t i = 0; i < count; ++i)
            names.push_back(generator.next().name);
        return names;
    }
    case WorstKind::Alphabetical:
    case WorstKind::ReverseAlphabetical: {
        // Both orders start from the shared-start list, so half their names share one long start.
        std::vector<QString> names = sharedStartNames(count, seed);
        // Byte order of UTF-8 is code point order.
        std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
            // toUcs4 turns each name into code points, so the comparison follows code point order
            // even across surrogate pairs.
            return QStringView(a).toUcs4() < QStringView(b).toUcs4();
        });
        if (kind == WorstKind::ReverseAlphabetical)
            std::reverse(names.begin(), names.end());
        return names;
    }
    case WorstKind::SharedStart:
        return sharedStartNames(count, seed);
    case WorstKind::OutsideBmp:
        return outsideBmpNames(count, seed);
    case WorstKind::CaseSpellings:
        return caseSpellingNames(count, seed);
    }
    return {};
}

// The texts are the shared start, the near miss "Microt", and longer forms inside the shared
// names. The outside-BMP and case-spelling kinds add prefixes aimed at their own names, including
// texts that match all but the last character.
QStringList hardPrefixes(WorstKind kind)
{
    const QString emojiFirst = QString::fromUcs4(U"\U0001F600");
    QStringList texts{kSharedStart, QStringLiteral("Microt"),
                      QStringLiteral("Microsoft Word zzzzzz"), QStringLiteral("Microsoft Word "),
                      QStringLiteral("Microsoft Word aaaaaa 1")};
    switch (kind) {
    case WorstKind::OutsideBmp:
        texts << emojiFirst << emojiFirst + QStringLiteral(" Last of all")
              << emojiFirst + QStringLiteral(" Last of alz") << QString::fromUcs4(U"\U00010400");
        break;
    case WorstKind::CaseSpellings:
        texts << kManyFormName << kManyFormName.left(6)
              << kManyFormName.left(29) + QLatin1Char('x');
        break;
    default:
        break;
    }
    return texts;
}

// The base texts are whole shared-start forms in all upper or all lower case. The outside-BMP and
// case-spelling kinds add their own target in other cases, plus one text that differs only in its
// last character.
QStringList hardLookups(WorstKind kind)
{
    QStringList texts{QStringLiteral("MICROSOFT WORD AAAAAA 1"),
                      QStringLiteral("microsoft word zzzzzz")};
    switch (kind) {
    case WorstKind::OutsideBmp:
        texts << QString::fromUcs4(U"\U0001F600") + QStringLiteral(" LAST OF ALL")
              << QString::fromUcs4(U"\U0001F600") + QStringLiteral(" last of all");
        break;
    case WorstKind::CaseSpellings:
        texts << kManyFormName << kManyFormName.toUpper()
              << kManyFormName.left(29) + QLatin1Char('x');
        break;
    default:
        break;
    }
    return texts;
}

} // namespace morvantic::generate
