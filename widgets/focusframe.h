#ifndef FOCUSFRAME_H
#define FOCUSFRAME_H

#include <QPointer>
#include <QWidget>

// A frame drawn around another widget while that one holds the focus, for a
// widget that paints all of itself and shows no focus of its own. It lies
// over the widget's siblings just outside its edge, takes no mouse event and
// leaves the widget's own pixels alone, so that a grab of the widget shows
// what it paints.
class FocusFrame : public QWidget
{
    Q_OBJECT

public:
    // Made a child of the target's parent; owned by it.
    explicit FocusFrame(QWidget &target);

    static constexpr int width = 2;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void Follow();

    QPointer<QWidget> target;
};

#endif // FOCUSFRAME_H
