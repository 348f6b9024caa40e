#ifndef CONTROLRANGE_H
#define CONTROLRANGE_H

#include "ui_controlrange.h"

#include <QString>
#include <QWidget>

class QToolButton;

// The range of the independent variable, read as a double inequality:
// lower box, " <= name <= ", upper box. The main window connects to the
// boxes and reads them itself; the two ends are not tied to each other.
class ControlRange : public QWidget, public Ui::ControlRange
{
    Q_OBJECT

public:
    ControlRange(QWidget *parent, const QString &name, double min, double max);

    // A range that can follow the view gets a small checkable toggle after
    // its upper box, checked while it follows; null until added.
    QToolButton *followToggle = nullptr;
    void AddFollowToggle();
    // While it follows, the boxes show the view's extent greyed.
    void ShowFollowing(bool following);
    bool ShowsFollowing() const { return showsFollowing; }
    // Sets both boxes without a signal: what the view shows is no edit.
    void ShowExtent(double low, double high);

private:
    bool showsFollowing = false;
};

#endif // CONTROLRANGE_H
