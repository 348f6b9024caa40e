#ifndef FORMULATEXT_H
#define FORMULATEXT_H

#include <QStringView>

// Character classes, name comparisons and the number reader, shared by the
// interpreter and the compiler so that both read a formula alike, and by
// whatever counts or marks characters of the text the parser reads.

// A blank is any code up to the space, the control characters included:
// the parser drops them all before it reads a formula.
constexpr char16_t lastBlankCode = 32;

constexpr bool IsBlankCode(char16_t c)
{
    return c <= lastBlankCode;
}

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

// The number of characters the parser reads: all but the blanks.
qsizetype BlankFreeLength(QStringView text);
// The position in text of the index-th character that is not a blank, -1
// when there are not that many.
qsizetype PositionOfBlankFree(QStringView text, qsizetype index);

// Reads one numeric literal from chars[cursor] (a digit) up to at most
// spanEnd, leaves cursor after it and returns its value; a malformed literal
// sets errorCode and gives 0.0.
double ReadNumber(const char16_t *chars, unsigned int &cursor, unsigned int spanEnd,
                  int &errorCode);

#endif // FORMULATEXT_H
