#include "widgets/exactspinbox.h"

#include "geometry/bitidentical.h"

#include <QLineEdit>
#include <QLocale>

#include <algorithm>
#include <cmath>

ExactSpinBox::ExactSpinBox(QWidget *parent) : QDoubleSpinBox(parent)
{
    exactValue = value();
    // A typed value counts once the entry ends: on the way to 35 the box
    // would hold 3, and an entry refused at its end would leave the last
    // readable beginning of it rather than the value of before.
    setKeyboardTracking(false);
    // Connected first, so that whoever else hears of a change reads the new value.
    connect(this, &QDoubleSpinBox::valueChanged, this, &ExactSpinBox::TakeShownValue);
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { typed = true; });
    connect(this, &QAbstractSpinBox::editingFinished, this, &ExactSpinBox::TakeTypedValue);
}

// Whoever hears of a change reads the value given; a value the box already
// shows is still a change of what it holds.
void ExactSpinBox::SetExactValue(double value)
{
    const double before = exactValue;
    const bool showable = !std::isnan(value);
    if (showable)
        exactValue = std::clamp(value, minimum(), maximum());
    settingExact = true;
    shownChanged = false;
    setValue(value);
    if (!showable)
        exactValue = this->value();
    if (!shownChanged && !BitIdentical(exactValue, before))
        emit valueChanged(this->value());
    settingExact = false;
}

// Any change but the one SetExactValue makes comes from the user or from
// the box's own range: the box then holds what it shows.
void ExactSpinBox::TakeShownValue(double shown)
{
    if (settingExact)
        shownChanged = true;
    else
        exactValue = shown;
}

// A value typed as the box shows it is the user's too, though the box sees
// no change: the box then holds it, and says so.
void ExactSpinBox::TakeTypedValue()
{
    if (!typed)
        return;
    typed = false;
    if (exactValue == value())
        return;
    exactValue = value();
    emit valueChanged(exactValue);
}

// Both marks become the locale's before the box reads the text, so that
// neither is dropped or taken for a group separator; the box then shows
// the locale's mark.
QString ExactSpinBox::WithLocaleMark(const QString &text) const
{
    const QString mark = locale().decimalPoint();
    if (mark.size() != 1)
        return text;
    QString marked = text;
    marked.replace(QLatin1Char('.'), mark.front());
    marked.replace(QLatin1Char(','), mark.front());
    return marked;
}

// A text the box cannot take as it stands is kept as typed rather than
// refused a keystroke at a time, which would leave another number than the
// one meant ("3.5.1" as 3.51); the end of the edit then settles it.
QValidator::State ExactSpinBox::validate(QString &text, int &position) const
{
    text = WithLocaleMark(text);
    const QValidator::State state = QDoubleSpinBox::validate(text, position);
    return state == QValidator::Invalid ? QValidator::Intermediate : state;
}

double ExactSpinBox::valueFromText(const QString &text) const
{
    return QDoubleSpinBox::valueFromText(WithLocaleMark(text));
}

// A number beyond the range or finer than the decimals is brought to what
// the box can hold, visibly; any other text is left for the box to refuse,
// which puts the value of before back.
void ExactSpinBox::fixup(QString &text) const
{
    text = WithLocaleMark(text);
    QString number = text.trimmed();
    if (number.startsWith(prefix()) && number.endsWith(suffix()))
        number = number.mid(prefix().size(), number.size() - prefix().size() - suffix().size());
    bool readable = false;
    const double value = locale().toDouble(number.trimmed(), &readable);
    if (!readable || std::isnan(value)) {
        QDoubleSpinBox::fixup(text);
        return;
    }
    text = prefix() + textFromValue(std::clamp(value, minimum(), maximum())) + suffix();
}
