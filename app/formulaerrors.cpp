#include "app/formulaerrors.h"

#include "formula/formulaparser.h"

#include <QCoreApplication>
#include <QStringList>

namespace {

// The parser drops every character up to the blank.
constexpr char16_t lastBlank = 32;

bool IsBlank(QChar c)
{
    return c.unicode() <= lastBlank;
}

// Where the statement scan stops for the codes it gives itself (1 to 3):
// the parser reports them before its reader enters an expression.
qsizetype StatementErrorIndex(const QString &chars, int code)
{
    const qsizetype length = chars.size();
    qsizetype i = 0;
    while (i < length) {
        while (i < length && chars[i] == u';')
            ++i;
        while (i < length && IsLetter(chars[i]))
            ++i;
        if (i == length)
            return code == FormulaParser::errorNameEnd ? length : -1;
        if (chars[i] != u'=')
            return code == FormulaParser::errorNoAssignment ? i : -1;
        const qsizetype start = i + 1;
        if (start == length || chars[start] == u';')
            return code == FormulaParser::errorEmptyExpression ? start : -1;
        i = chars.indexOf(u';', start);
        if (i < 0)
            return -1;
    }
    return -1;
}

// The editor position of the index-th character that is not a blank.
qsizetype EditorPosition(const QString &editorText, qsizetype index)
{
    qsizetype seen = 0;
    for (qsizetype i = 0; i < editorText.size(); ++i) {
        if (IsBlank(editorText[i]))
            continue;
        if (seen == index)
            return i;
        ++seen;
    }
    return -1;
}

QString Letters(int mask)
{
    QStringList names;
    for (const int letter : {LetterX, LetterY, LetterR, LetterA, LetterT}) {
        if (mask & letter)
            names << VariableLetterName(letter);
    }
    if (names.isEmpty())
        return QCoreApplication::translate("MainWindow", "ни одной");
    return names.join(QStringLiteral(", "));
}

} // namespace

qsizetype BlankFreeLength(const QString &text)
{
    qsizetype length = 0;
    for (const QChar c : text) {
        if (!IsBlank(c))
            ++length;
    }
    return length;
}

QString ParseErrorMeaning(int code)
{
    const auto tr = [](const char *text) {
        return QCoreApplication::translate("MainWindow", text);
    };
    switch (code) {
    case FormulaParser::errorNameEnd:
        return tr("у последнего оператора нет =");
    case FormulaParser::errorNoAssignment:
        return tr("после имени стоит не =");
    case FormulaParser::errorEmptyExpression:
        return tr("после = ничего нет");
    case FormulaParser::errorMissingOperand:
        return tr("не хватает операнда в конце");
    case FormulaParser::errorOpenGroup:
        return tr("не закрыта скобка");
    case FormulaParser::errorEndAfterArgument:
        return tr("после точки нет цифры или вызов оборван после аргумента");
    case FormulaParser::errorSecondArgumentOpen:
        return tr("после e нет цифры или не закрыт вызов с двумя аргументами");
    case FormulaParser::errorArgumentOpen:
        return tr("после e- нет цифры или нет такой функции одного аргумента");
    case FormulaParser::errorUnknownFunction2:
        return tr("нет такой функции двух аргументов");
    case FormulaParser::errorBadOperand:
        return tr("пропущен операнд перед ) или ,");
    case FormulaParser::errorStoppedInside:
        return tr("лишние или недопустимые символы");
    default:
        return tr("неизвестная ошибка с кодом %1").arg(code);
    }
}

qsizetype ParseErrorPosition(const QString &editorText, int code, qsizetype stoppedAt)
{
    QString chars = editorText;
    StripBlanks(chars);
    if (chars.isEmpty())
        return -1;
    qsizetype index =
        code >= FormulaParser::errorNameEnd && code <= FormulaParser::errorEmptyExpression
            ? StatementErrorIndex(chars, code)
            : stoppedAt;
    if (index < 0)
        return -1;
    // A reader that ran off the end stopped after the last character.
    if (index >= chars.size())
        index = chars.size() - 1;
    return EditorPosition(editorText, index);
}

QString WrongVariablesHint(AssignedMask assigned, UsedMask read)
{
    return QCoreApplication::translate(
               "MainWindow",
               "Вычисляются: %1; читаются: %2.\n"
               "Нужно одно из двух: вычислить одну из x, y, r, a и читать другую из них "
               "(график, полярная кривая, окружность или луч), либо вычислить две из x, y, r, a "
               "и читать только t (параметрическая кривая). Особую переменную, которую формула "
               "вычисляет, читать нельзя.")
        .arg(Letters(assigned), Letters(read));
}
