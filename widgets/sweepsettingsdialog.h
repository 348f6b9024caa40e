#ifndef SWEEPSETTINGSDIALOG_H
#define SWEEPSETTINGSDIALOG_H

#include "widgets/parametersweep.h"

#include <QDialog>

class QComboBox;
class QDialogButtonBox;
class QDoubleSpinBox;
class QLabel;

// The small popup of a play's bounds, period and mode. Bounds that cannot
// play are told at once, and the popup cannot be accepted with them.
class SweepSettingsDialog : public QDialog
{
    Q_OBJECT

public:
    SweepSettingsDialog(QWidget *parent, const QString &name, const SweepSettings &settings);

    SweepSettings Chosen() const;
    QString Message() const;
    bool CanAccept() const;

    QDoubleSpinBox *lowerBox = nullptr;
    QDoubleSpinBox *upperBox = nullptr;
    QDoubleSpinBox *periodBox = nullptr;
    QComboBox *modeBox = nullptr;

    // Shows the popup; true with the settings chosen when accepted.
    static bool Ask(QWidget *parent, const QString &name, SweepSettings &settings);

private:
    void ShowProblem();

    QLabel *message = nullptr;
    QDialogButtonBox *buttons = nullptr;
};

#endif // SWEEPSETTINGSDIALOG_H
