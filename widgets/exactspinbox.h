#ifndef EXACTSPINBOX_H
#define EXACTSPINBOX_H

#include <QDoubleSpinBox>

// A value box that keeps a value it is given whole: it shows it at its
// decimals, and only a value typed or stepped in the box replaces it with
// what the box shows. It reads a point and a comma alike as the decimal
// mark and writes the locale's.
class ExactSpinBox : public QDoubleSpinBox
{
    Q_OBJECT

public:
    explicit ExactSpinBox(QWidget *parent = nullptr);

    // Held to the box's range, as the box holds any value.
    void SetExactValue(double value);
    double ExactValue() const { return exactValue; }

    QValidator::State validate(QString &text, int &position) const override;
    double valueFromText(const QString &text) const override;
    void fixup(QString &text) const override;

private:
    QString WithLocaleMark(const QString &text) const;
    void TakeShownValue(double shown);
    void TakeTypedValue();

    double exactValue = 0;
    bool settingExact = false;
    bool shownChanged = false;
    // Whether the user has typed since the last entry ended.
    bool typed = false;
};

#endif // EXACTSPINBOX_H
