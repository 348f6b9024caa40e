#ifndef STARTVALUES_H
#define STARTVALUES_H

#include "formula/valuetable.h"

#include <QString>

class FunctionVis;

// Values for a name the window has never held, so that a formula typed into
// a fresh window draws at once. A name with stored values keeps them.

// An angle or a curve parameter runs once round; x and y across the view;
// r from the centre to the view's side. A new range of a graph's axis
// follows the view.
void AddMissingRange(FunctionVis &view, const QString &name);

// 1, which changes what it multiplies by nothing; pi and e, which a user
// writes for the constants, start at them.
void AddMissingParameter(ValueTable &parameters, const QString &name);

#endif // STARTVALUES_H
