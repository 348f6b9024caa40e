/*
 * Builds the translated explanations for a refused formula. ParseErrorMeaning maps a parser cause
 * to a short phrase, while WrongVariablesHint fills a longer text with the letters that Letters
 * spells out from two bit masks. The functions work from their arguments alone and keep no state
 * between calls.
 */
#include "app/formulaerrors.h"

#include "formula/formulaparser.h"

#include <QCoreApplication>
#include <QStringList>

namespace {

// The tooltips belong to the window and are translated with its texts.
struct Texts
{
    Q_DECLARE_TR_FUNCTIONS(MainWindow)
};

QString Letters(int mask)
{
    QStringList names;
    // This list sets the order of the names, whatever the bit values are: a mask of LetterT and
    // LetterX names LetterX first. Other bits are ignored.
    for (const int letter : {LetterX, LetterY, LetterR, LetterA, LetterT}) {
        if (mask & letter)
            names << VariableLetterName(letter);
    }
    // A zero mask gets a word of its own, so that the hint has no gap after its colon.
    if (names.isEmpty())
        return QCoreApplication::translate("MainWindow", "ни одной");
    return names.join(QStringLiteral(", "));
}

} // namespace

QString ParseErrorMeaning(FormulaParser::ErrorCause cause)
{
    using Cause = FormulaParser::ErrorCause;
    // There is no default label, so a compiler that checks enum switches can point out a cause
    // added without a text. The cause none leaves the switch and gets the general text at the end.
    switch (cause) {
    case Cause::nameEnd:
        return Texts::tr("у последнего оператора нет =");
    case Cause::noAssignment:
        return Texts::tr("после имени стоит не =");
    case Cause::emptyExpression:
        return Texts::tr("после = ничего нет");
    case Cause::missingOperand:
        return Texts::tr("не хватает операнда в конце");
    case Cause::openGroup:
        return Texts::tr("не закрыта скобка");
    case Cause::dotWithoutDigit:
        return Texts::tr("после точки нет цифры");
    case Cause::endAfterArgument:
        return Texts::tr("вызов оборван после аргумента");
    case Cause::bareExponent:
        return Texts::tr("после e нет ни цифры, ни -");
    case Cause::secondArgumentOpen:
        return Texts::tr("не закрыт вызов с двумя аргументами");
    case Cause::minusWithoutDigit:
        return Texts::tr("после e- нет цифры");
    case Cause::argumentOpen:
        return Texts::tr("после аргумента нет ни , ни )");
    case Cause::unknownFunction1:
        return Texts::tr("нет такой функции одного аргумента");
    case Cause::unknownFunction2:
        return Texts::tr("нет такой функции двух аргументов");
    case Cause::badOperand:
        return Texts::tr("пропущен операнд перед ) или ,");
    case Cause::leftOver:
        return Texts::tr("после выражения лишние символы");
    case Cause::badCharacter:
        return Texts::tr("недопустимый символ в выражении");
    case Cause::nestingTooDeep:
        return Texts::tr("вложенность глубже %1 уровней").arg(FormulaParser::maxDepth);
    case Cause::none:
        break;
    }
    return Texts::tr("неизвестная ошибка");
}

QString WrongVariablesHint(AssignedMask assigned, UsedMask read)
{
    // The adjacent literals join into one string, which is also the key of its translation: any
    // change here needs the same change in the translation files.
    return QCoreApplication::translate(
               "MainWindow",
               "Вычисляются: %1; читаются: %2.\n"
               "Нужно одно из двух: вычислить одну из x, y, r, a и читать другую из них "
               "(график, полярная кривая, окружность или луч), либо вычислить две из x, y, r, a "
               "и читать только t (параметрическая кривая). Особую переменную, которую формула "
               "вычисляет, читать нельзя.")
        .arg(Letters(assigned), Letters(read));
}
