#pragma once

#include <cstdint>
#include <optional>
#include <QString>
#include <QStringList>
#include <vector>

namespace morvantic::generate {

// Catalogues made to be hard for a search, each with the texts that are hard
// for it. Their names come in store order; their descriptions are short, as
// only the names matter for a search.
enum class WorstKind {
    // The ordinary invented catalogue, as a yardstick.
    Random,
    // Every name in byte order, and in reverse: half of them share one start.
    Alphabetical,
    ReverseAlphabetical,
    // Half of the names share a long start, in no particular order.
    SharedStart,
    // Names that begin with, or hold, characters outside the Basic
    // Multilingual Plane; one that begins with an emoji comes last.
    OutsideBmp,
    // One name of letters with three or four case forms, held in hundreds of
    // spellings; the first of them comes late.
    CaseSpellings,
};

// "random", "alphabetical", "reverse", "shared", "outside-bmp", "case-spellings".
std::optional<WorstKind> worstKindNamed(const QString& name);
QString worstKindName(WorstKind kind);
std::vector<WorstKind> allWorstKinds();

// The names of a catalogue of `count` entries, in store order, the same for
// the same seed.
std::vector<QString> worstNames(WorstKind kind, std::int64_t count, std::uint64_t seed);

// The texts that are hard for the prefix search, and for the case-blind
// lookup, in such a catalogue.
QStringList hardPrefixes(WorstKind kind);
QStringList hardLookups(WorstKind kind);

} // namespace morvantic::generate
