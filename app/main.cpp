#include "plot/functionvis.h"

#include <QApplication>

// A stand-alone plot view with a sample curve, until the main window exists.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    FunctionVis view;
    view.parser.Parse(QStringLiteral("y=sin(x)*k+b"), view.inputValues, view.resultValues);
    UsedMask used = LetterX;
    AssignedMask assigned = LetterY;
    view.ValidatePlotMode(used, assigned);
    view.inputValues[QStringLiteral("k")] = 3;
    view.inputValues[QStringLiteral("b")] = 1;
    view.rangeMin[QStringLiteral("x")] = -20;
    view.rangeMax[QStringLiteral("x")] = 20;
    view.showGrid = true;
    view.showAxes = true;
    view.resolution = 1000;
    view.s_def();
    view.resize(800, 500);
    view.show();
    return app.exec();
}
