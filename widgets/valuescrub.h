#ifndef VALUESCRUB_H
#define VALUESCRUB_H

#include <QObject>

class ExactSpinBox;
class QMouseEvent;
class QWidget;

// Dragging left or right on a handle (a parameter's name label) moves the
// value of its box: one single step per pixel, a tenth with Shift, ten with
// Ctrl. The handle's cursor says it can be dragged.
class ValueScrub : public QObject
{
    Q_OBJECT

public:
    ValueScrub(QWidget &handle, ExactSpinBox &box);

    static double StepFactor(Qt::KeyboardModifiers modifiers);

signals:
    // A drag began: the value is now the user's.
    void Started();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool MouseEvent(const QMouseEvent &event);

    QWidget &handle;
    ExactSpinBox &box;
    bool dragging = false;
    double lastX = 0;
    double startValue = 0;
    double steps = 0;
};

#endif // VALUESCRUB_H
