#include "widgets/controlrange.h"

ControlRange::ControlRange(QWidget *parent, const QString &name, double min, double max)
    : QWidget(parent)
{
    setupUi(this);
    label->setText(QStringLiteral(" <= ") + name + QStringLiteral(" <= "));
    spinbox_min->SetExactValue(min);
    spinbox_max->SetExactValue(max);
}
