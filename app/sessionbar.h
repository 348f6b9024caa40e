#ifndef SESSIONBAR_H
#define SESSIONBAR_H

#include <QFrame>
#include <QStringList>

class QDateTime;
class QLabel;
class QPushButton;
class QToolButton;

// The strip above the plot that offers back work a window left behind and
// tells what went wrong with keeping the work. Hidden while it has nothing
// to say.
class SessionBar : public QFrame
{
    Q_OBJECT

public:
    explicit SessionBar(QWidget *parent = nullptr);

    // Offers the work kept at the given time; the button stays until
    // the work is taken back or the bar is closed.
    void Offer(const QDateTime &kept);
    void EndOffer();
    bool IsOffering() const;
    // A line of its own under what the bar already says.
    void Note(const QString &text);
    QStringList Notes() const { return notes; }

    QLabel *text = nullptr;
    QPushButton *restoreButton = nullptr;
    QToolButton *closeButton = nullptr;

signals:
    void RestoreAsked();
    // The cross: the offer, if any, is turned down.
    void Closed();

private:
    void ShowNotes();
    void CloseBar();

    QStringList notes;
};

#endif // SESSIONBAR_H
