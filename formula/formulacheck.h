#ifndef FORMULACHECK_H
#define FORMULACHECK_H

#include "formula/formulaparser.h"
#include "formula/valuetable.h"
#include "formula/variableletters.h"

#include <QString>
#include <QStringList>

// What one check of the formula text found: the outcome the status line
// shows, where an error lies, and which controls a correct formula needs.
// The check needs no widget: the window, the plot view's users, the tests,
// benchmarks and fuzzers all check a formula through Of().
struct FormulaCheck
{
    enum class Status
    {
        Correct,
        // Longer than the window traces; not parsed.
        TooLong,
        // More than two statement names, counted also before a parse error.
        TooManyNames,
        ParserError,
        // Parsed, but the letters it reads and assigns make no plot mode.
        WrongVariables,
    };

    // The longest formula the window traces, in characters other than blanks:
    // every sample evaluates every term, and a noisy curve's refinement up to
    // as many times again, so a paint of the most samples takes time in
    // proportion to it. A longer formula is kept and saved whole but not
    // checked or drawn.
    static constexpr int maxTracedFormulaLength = 1024;

    // Parses text into the two tables (emptied first); refuses it when it is
    // longer than lengthCap or assigns more than two names, and checks its
    // letters for a plot mode. Only a measurement of longer formulas lifts
    // the cap.
    static FormulaCheck Of(const QString &text, FormulaParser &parser, ValueTable &inputs,
                           ValueTable &results, qsizetype lengthCap = maxTracedFormulaLength);

    Status status = Status::Correct;
    // A FormulaParser::ErrorCode; noError unless status is ParserError.
    int errorCode = FormulaParser::noError;
    // Which of the causes that share errorCode the reader met.
    FormulaParser::ErrorCause errorCause = FormulaParser::ErrorCause::none;
    // The editor position of the character the reader stopped at, -1 when
    // there is none to mark.
    qsizetype errorPosition = -1;
    // The special letters the formula reads and assigns, as found.
    UsedMask read = 0;
    AssignedMask assigned = 0;
    // For a correct formula: the independent variable, as its bit and its
    // name (the range control), and every other name read, ascending (the
    // value controls). A constant has its axis as the independent variable,
    // does not read it and has no range control (an empty name).
    UsedMask independent = 0;
    QString rangeName;
    QStringList parameterNames;

    bool IsCorrect() const { return status == Status::Correct; }
};

#endif // FORMULACHECK_H
