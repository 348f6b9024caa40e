#ifndef FORMULAPREVIEW_H
#define FORMULAPREVIEW_H

#include <QString>

// What of a formula the editor is given. The editor lays out and shapes all
// of its text at once, which for long text, many lines or long runs of
// combining marks takes seconds to minutes; a formula past these bounds is
// kept whole elsewhere and the editor shows only its beginning.
class FormulaPreview
{
public:
    // Far more than the window traces, and laid out in milliseconds
    // whatever the characters.
    static constexpr qsizetype maxEditedLength = 20000;
    // The longest run of combining marks on one character the editor is
    // given: it shapes such a run as one cluster, in time that grows faster
    // than its length.
    static constexpr qsizetype maxMarkRun = 64;
    static constexpr qsizetype previewLength = 2000;

    static bool FitsEditor(const QString &formula);
    // The formula's beginning, with every run of marks cut to maxMarkRun.
    static QString Of(const QString &formula);
};

#endif // FORMULAPREVIEW_H
