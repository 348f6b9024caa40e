#ifndef FORMULATEXT_H
#define FORMULATEXT_H

#include <QStringView>

// Character classes, name comparisons and the number reader, shared by the
// interpreter and the compiler so that both read a formula alike.

constexpr bool IsDigitCode(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

constexpr bool IsLetterCode(char16_t c)
{
    return c >= u'a' && c <= u'z';
}

inline bool SameName(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    const char16_t *p = a.utf16();
    const char16_t *q = b.utf16();
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (p[i] != q[i])
            return false;
    }
    return true;
}

// The order of QString: UTF-16 code units, a prefix first.
inline int CompareNames(QStringView a, QStringView b)
{
    const qsizetype common = a.size() < b.size() ? a.size() : b.size();
    const char16_t *p = a.utf16();
    const char16_t *q = b.utf16();
    for (qsizetype i = 0; i < common; ++i) {
        if (p[i] != q[i])
            return p[i] < q[i] ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// Reads one numeric literal from chars[cursor] (a digit) up to at most
// spanEnd, leaves cursor after it and returns its value; a malformed literal
// sets errorCode and gives 0.0.
double ReadNumber(const char16_t *chars, unsigned int &cursor, unsigned int spanEnd,
                  int &errorCode);

#endif // FORMULATEXT_H
