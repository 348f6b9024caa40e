#ifndef CONTROLSIMPLE_H
#define CONTROLSIMPLE_H

#include "ui_controlsimple.h"

#include <QString>
#include <QWidget>

class ValueScrub;

// The value of one free parameter: "name = ", a spin box and a play
// button. The main window connects to the box and reads it itself; a
// player listens to the signals to move the value.
class ControlSimple : public QWidget, public Ui::ControlSimple
{
    Q_OBJECT

public:
    ControlSimple(QWidget *parent, const QString &name, double value);

    QString Name() const { return name; }
    // The button shows what a click does next.
    void ShowPlaying(bool playing);

signals:
    // The button was clicked, or Space pressed in the box.
    void PlayToggled();
    // The user changes the value: typing, the wheel, the arrows, a drag.
    void Touched();
    // The button's context menu asks for the play's settings.
    void SettingsAsked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool TakeBoxEvent(QEvent *event);

    QString name;
    ValueScrub *scrub = nullptr;
};

#endif // CONTROLSIMPLE_H
