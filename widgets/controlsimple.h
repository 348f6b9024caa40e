#ifndef CONTROLSIMPLE_H
#define CONTROLSIMPLE_H

#include "ui_controlsimple.h"

#include <QString>
#include <QWidget>

// The value of one free parameter: "name = " and a spin box. The main window
// connects to the box and reads it itself.
class ControlSimple : public QWidget, public Ui::ControlSimple
{
    Q_OBJECT

public:
    ControlSimple(QWidget *parent, const QString &name, double value);
};

#endif // CONTROLSIMPLE_H
