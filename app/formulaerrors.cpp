#include "app/formulaerrors.h"

#include "formula/formulaparser.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>

namespace {

// The parser drops every character up to the blank.
constexpr char16_t lastBlank = 32;

bool IsBlank(QChar c)
{
    return c.unicode() <= lastBlank;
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

qsizetype ErrorMarkPosition(const QString &editorText, qsizetype index)
{
    const qsizetype length = BlankFreeLength(editorText);
    if (length == 0 || index < 0)
        return -1;
    return EditorPosition(editorText, std::min(index, length - 1));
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
