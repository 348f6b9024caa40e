#ifndef PINACTIONS_H
#define PINACTIONS_H

#include <QObject>
#include <QString>

class FunctionVis;
class QAction;
class QEvent;
class QHelpEvent;
class QMouseEvent;

// The pins' commands on the plot view: «Закрепить кривую» (key P with the
// plot focused) keeps the current curve beside the one being edited,
// «Открепить все» removes every pin, and the legend's entries take clicks
// (show or hide a pin, its cross removes it) and show the whole formula
// and its values as their tooltip.
class PinActions : public QObject
{
    Q_OBJECT

public:
    explicit PinActions(FunctionVis &view);

    // Pins the current curve; false, with Refused, where it cannot be pinned.
    bool PinCurrent();
    void UnpinAll();
    void Remove(int pin);
    void ToggleVisible(int pin);
    // The tooltip of a pin: its whole formula and its parameter values.
    QString PinToolTip(int pin) const;

    QAction *pinCurveAction = nullptr;
    QAction *unpinAllAction = nullptr;

signals:
    // After a change of the pins by the user, with what a history calls it.
    void Changed(const QString &what);
    void Refused(const QString &message);

private:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool LegendClick(const QMouseEvent &event);
    bool LegendToolTip(const QHelpEvent &event);
    int PinOfLine(int line) const;

    FunctionVis &view;
};

#endif // PINACTIONS_H
