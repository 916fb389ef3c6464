#pragma once

#include "randomsource.h"

#include <cstdint>
#include <QString>
#include <vector>

namespace morvantic::generate {

struct GeneratedEntry
{
    QString name;
    QString ref;
};

// Invents catalogue entries shaped like a large real catalogue, the same ones
// for the same seed: program names of 1 to 30 characters in Latin and Cyrillic
// letters, most of them from product families that share a first word (a few
// families are very common, most are rare), some very short, some case
// variants and exact duplicates of earlier names; descriptions of 50 to 2,000
// characters, most of them a few hundred long, in the alphabet of their name.
class EntryGenerator
{
public:
    static constexpr int kMaxNameLength = 30;
    static constexpr int kMinRefLength = 50;
    static constexpr int kMaxRefLength = 2000;

    explicit EntryGenerator(std::uint64_t seed);

    GeneratedEntry next();

private:
    struct Family
    {
        QString stem;
        bool cyrillic;
    };

    QString familyName();
    QString shortName();
    QString earlierName();
    QString caseVariant();
    QString description(bool cyrillic);
    void remember(const QString& name);

    RandomSource m_random;
    std::vector<Family> m_families;
    std::vector<double> m_familyWeights; // cumulative, for a Zipf-like choice
    std::vector<QString> m_latinWords;
    std::vector<QString> m_cyrillicWords;
    std::vector<QString> m_versions;
    // A sample of earlier names, for duplicates and case variants.
    std::vector<QString> m_earlier;
};

} // namespace morvantic::generate
