#ifndef PINACTIONS_H
#define PINACTIONS_H

#include "plot/pindefinition.h"

#include <QObject>
#include <QString>

class FunctionVis;
class QAction;
class QContextMenuEvent;
class QEvent;
class QHelpEvent;
class QMenu;
class QMouseEvent;

// The pins' commands on the plot view: «Закрепить кривую» (key P with the
// plot focused) keeps the current curve beside the one being edited,
// «Открепить все» removes every pin, and the legend's entries take clicks
// (show or hide a pin, its cross removes it) and show the whole formula
// and its values as their tooltip. «Производная» pins the derivative of
// the current curve, and, in a legend line's own menu, of that line's pin.
class PinActions : public QObject
{
    Q_OBJECT

public:
    explicit PinActions(FunctionVis &view);

    // Pins the current curve; false, with Refused, where it cannot be pinned.
    bool PinCurrent();
    // Pins the derivative of a pin, one order up, or of the current curve
    // for pin -1; false, with Refused, where it cannot be pinned.
    bool PinDerivative(int pin);
    void UnpinAll();
    void Remove(int pin);
    void ToggleVisible(int pin);
    // The tooltip of a pin: its whole formula and its parameter values.
    QString PinToolTip(int pin) const;
    // The menu of a legend line, not yet shown; null off the legend's
    // lines. It deletes itself once closed.
    QMenu *LegendMenu(int line);

    QAction *pinCurveAction = nullptr;
    QAction *unpinAllAction = nullptr;
    QAction *pinDerivativeAction = nullptr;

signals:
    // After a change of the pins by the user, with what a history calls it.
    void Changed(const QString &what);
    void Refused(const QString &message);

private:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool LegendClick(const QMouseEvent &event);
    bool LegendToolTip(const QHelpEvent &event);
    bool LegendContextMenu(const QContextMenuEvent &event);
    bool AddPin(const PinDefinition &request);
    QAction *NewDerivativeAction(QObject *parent);
    int PinOfLine(int line) const;

    FunctionVis &view;
};

#endif // PINACTIONS_H
