/*
 * Shows one named value as a draggable label, a number box and a play button. A drag on the label
 * and the user's input in the box are both reported as Touched, while a click on the button and
 * Space in the box both become PlayToggled. Playing itself is not done here: the button's face
 * changes when ShowPlaying is called.
 */
#include "widgets/controlsimple.h"

#include "widgets/valuescrub.h"

#include <QKeyEvent>

namespace {

// The listed keys change the value but give no printable text; digits, signs and letters are
// caught by the default branch. Tab gives a control character and a lone Shift no text, so neither
// counts.
bool EditsValue(const QKeyEvent &key)
{
    switch (key.key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        return true;
    default:
        return !key.text().isEmpty() && key.text().front().isPrint();
    }
}

} // namespace

ControlSimple::ControlSimple(QWidget *parent, const QString &name, double value)
    : QWidget(parent), name(name)
{
    setupUi(this);
    label->setText(name + QStringLiteral(" = "));
    spinbox->SetExactValue(value);
    play->setObjectName(QStringLiteral("play_") + name);
    ShowPlaying(false);
    scrub = new ValueScrub(*label, *spinbox);
    label->setToolTip(tr("Тяните влево или вправо, чтобы менять %1: шаг на точку, "
                         "с Shift десятая шага, с Ctrl десять шагов")
                          .arg(name));
    connect(scrub, &ValueScrub::Started, this, &ControlSimple::Touched);
    connect(play, &QToolButton::clicked, this, &ControlSimple::PlayToggled);
    connect(play, &QWidget::customContextMenuRequested, this, &ControlSimple::SettingsAsked);
    spinbox->installEventFilter(this);
}

void ControlSimple::ShowPlaying(bool playing)
{
    play->setText(playing ? QStringLiteral("⏸") : QStringLiteral("▶"));
    play->setToolTip(playing ? tr("Остановить %1 (Пробел в поле значения)").arg(name)
                             : tr("Проиграть %1 между границами (Пробел в поле значения); "
                                  "настройки в контекстном меню")
                                   .arg(name));
}

bool ControlSimple::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == spinbox && TakeBoxEvent(event))
        return true;
    return QWidget::eventFilter(watched, event);
}

// Space plays or stops; any key that edits, the wheel and the arrows are
// the user's hand on the value.
bool ControlSimple::TakeBoxEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
            emit PlayToggled();
            return true;
        }
        // The filter runs before the box handles the key, so Touched is sent while the old value
        // still stands. Returning false then lets the box make the edit.
        if (EditsValue(*key))
            emit Touched();
        return false;
    }
    case QEvent::Wheel:
    case QEvent::MouseButtonPress:
        emit Touched();
        return false;
    default:
        return false;
    }
}
