#include "widgets/controlsimple.h"

ControlSimple::ControlSimple(QWidget *parent, const QString &name, double value) : QWidget(parent)
{
    setupUi(this);
    label->setText(name + QStringLiteral(" = "));
    spinbox->SetExactValue(value);
}
