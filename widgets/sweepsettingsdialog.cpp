/*
 * Lets the user edit the settings of one parameter's play in a modal form and hands them back only
 * on acceptance. Ask() builds the dialog from the caller's settings, and from then on the widgets
 * hold the edited values. Chosen() reads them back, and ShowProblem() checks that result whenever
 * a bound changes, setting the message and the OK button together.
 */
#include "widgets/sweepsettingsdialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>

namespace {

QDoubleSpinBox *BoundBox(QWidget *parent, double value)
{
    auto *box = new QDoubleSpinBox(parent);
    box->setDecimals(5);
    // Decimals and range come before the value because setValue() rounds and clamps to them: under
    // the default range of 0 to 99.99 a bound of -10 would become 0.
    box->setRange(-SweepSettings::maxMagnitude, SweepSettings::maxMagnitude);
    box->setValue(value);
    return box;
}

} // namespace

SweepSettingsDialog::SweepSettingsDialog(QWidget *parent, const QString &name,
                                         const SweepSettings &settings)
    : QDialog(parent)
{
    setWindowTitle(tr("Проигрывание %1").arg(name));
    auto *form = new QFormLayout(this);
    lowerBox = BoundBox(this, settings.lower);
    upperBox = BoundBox(this, settings.upper);
    periodBox = new QDoubleSpinBox(this);
    periodBox->setDecimals(1);
    periodBox->setRange(SweepSettings::minPeriod, SweepSettings::maxPeriod);
    periodBox->setSuffix(tr(" с"));
    periodBox->setValue(SweepSettings::HeldPeriod(settings.period));
    modeBox = new QComboBox(this);
    modeBox->addItem(tr("туда и обратно"), int(SweepMode::Bounce));
    modeBox->addItem(tr("по кругу"), int(SweepMode::Loop));
    modeBox->addItem(tr("один раз"), int(SweepMode::Once));
    // Found by the stored mode, not by position, so the entries can be reordered freely.
    modeBox->setCurrentIndex(modeBox->findData(int(settings.mode)));
    message = new QLabel(this);
    message->setWordWrap(true);
    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    form->addRow(tr("От:"), lowerBox);
    form->addRow(tr("До:"), upperBox);
    form->addRow(tr("Период:"), periodBox);
    form->addRow(tr("Движение:"), modeBox);
    form->addRow(message);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Connected only once message and buttons exist, since ShowProblem() dereferences both.
    for (QDoubleSpinBox *box : {lowerBox, upperBox})
        connect(box, &QDoubleSpinBox::valueChanged, this, &SweepSettingsDialog::ShowProblem);
    // The initial values were set before the connections, so they need this explicit check.
    ShowProblem();
}

SweepSettings SweepSettingsDialog::Chosen() const
{
    SweepSettings chosen;
    chosen.lower = lowerBox->value();
    chosen.upper = upperBox->value();
    chosen.period = periodBox->value();
    chosen.mode = SweepMode(modeBox->currentData().toInt());
    return chosen;
}

QString SweepSettingsDialog::Message() const
{
    return message->text();
}

bool SweepSettingsDialog::CanAccept() const
{
    return buttons->button(QDialogButtonBox::Ok)->isEnabled();
}

void SweepSettingsDialog::ShowProblem()
{
    const QString problem = Chosen().Problem();
    message->setText(problem);
    message->setVisible(!problem.isEmpty());
    buttons->button(QDialogButtonBox::Ok)->setEnabled(problem.isEmpty());
}

bool SweepSettingsDialog::Ask(QWidget *parent, const QString &name, SweepSettings &settings)
{
    SweepSettingsDialog dialog(parent, name, settings);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Reached only on acceptance; a cancelled dialog leaves the caller's settings as they were.
    settings = dialog.Chosen();
    return true;
}
