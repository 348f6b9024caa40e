#ifndef CONTROLRANGE_H
#define CONTROLRANGE_H

#include "ui_controlrange.h"

#include <QString>
#include <QWidget>

// The range of the independent variable, read as a double inequality:
// lower box, " <= name <= ", upper box. The main window connects to the
// boxes and reads them itself; the two ends are not tied to each other.
class ControlRange : public QWidget, public Ui::ControlRange
{
    Q_OBJECT

public:
    ControlRange(QWidget *parent, const QString &name, double min, double max);
};

#endif // CONTROLRANGE_H
