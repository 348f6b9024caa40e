#ifndef FORMULAINPUT_H
#define FORMULAINPUT_H

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// The two readings of a fuzzer's bytes as formula text: as UTF-8, which a
// typed or pasted formula is, and as raw UTF-16 code units, which a state
// file holds (any unit, unpaired surrogates included).
inline QString FormulaFromUtf8(const std::uint8_t *data, std::size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
}

inline QString FormulaFromUtf16(const std::uint8_t *data, std::size_t size)
{
    std::vector<char16_t> units(size / 2);
    if (!units.empty())
        std::memcpy(units.data(), data, units.size() * sizeof(char16_t));
    return QString(reinterpret_cast<const QChar *>(units.data()),
                   static_cast<qsizetype>(units.size()));
}

#endif // FORMULAINPUT_H
