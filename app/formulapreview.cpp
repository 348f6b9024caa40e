/*
 * Bounds a formula by its length and its runs of combining marks, to tell whether the editor can
 * take it whole and to cut the beginning shown otherwise.
 */
#include "app/formulapreview.h"

namespace {

bool IsMark(QChar c)
{
    const QChar::Category category = c.category();
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
           category == QChar::Mark_Enclosing;
}

} // namespace

bool FormulaPreview::FitsEditor(const QString &formula)
{
    if (formula.size() > maxEditedLength)
        return false;
    qsizetype run = 0;
    for (const QChar c : formula) {
        // Any other character restarts the count; the 64th mark in a row still fits, the 65th does
        // not.
        run = IsMark(c) ? run + 1 : 0;
        if (run > maxMarkRun)
            return false;
    }
    return true;
}

QString FormulaPreview::Of(const QString &formula)
{
    QString preview;
    preview.reserve(previewLength);
    qsizetype run = 0;
    // The limit counts kept characters: a letter with 100 marks takes up 65 of the 2000.
    for (qsizetype i = 0; i < formula.size() && preview.size() < previewLength; ++i) {
        const QChar c = formula.at(i);
        run = IsMark(c) ? run + 1 : 0;
        if (run <= maxMarkRun)
            preview += c;
    }
    // Half of a surrogate pair would show as a broken character.
    if (!preview.isEmpty() && preview.back().isHighSurrogate())
        preview.chop(1);
    return preview;
}
