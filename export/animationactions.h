#ifndef ANIMATIONACTIONS_H
#define ANIMATIONACTIONS_H

#include "export/pictureactions.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class FunctionVis;
class QAction;
class QIODevice;
class QWidget;

// Saves the plot's motion as an animated GIF: the longest period among the
// playing parameters at 25 frames a second, each frame the exported
// picture, at the plot's size or twice it. Made from outside the view like
// the picture commands; what plays and how a moment is shown are function
// members the window fills, and so are the dialogs, which tests answer.
class AnimationActions : public QObject
{
    Q_OBJECT

public:
    explicit AnimationActions(FunctionVis &view);

    static constexpr int framesPerSecond = 25;
    // The length of a period in frames, at least one.
    static int FrameCount(double period);

    QAction *saveAnimationAction = nullptr;

    // Seconds of the animation; 0 while nothing plays.
    std::function<double()> period;
    // Holds the plot as it is now for the first frame.
    std::function<void()> beginShow;
    // Shows the plot as it is at a time of the animation, from now.
    std::function<void(double seconds)> showTime;
    // Shows the plot as it was before the first frame.
    std::function<void()> endShow;

    std::function<PictureFileAnswer(QWidget *parent, const QStringList &filters,
                                    const QString &selectedFilter, const QString &fileName)>
        askFileName;
    std::function<void(QWidget *parent, const QString &title, const QString &text)> reportFailure;
    std::function<bool(QWidget *parent, const QString &fileName)> confirmReplace;
    // Told after each frame; false cancels. A progress dialog unless replaced.
    std::function<bool(int done, int total)> progress;

    // Writes the animation whole or not at all; false with the reason, also
    // when cancelled (then the reason is empty).
    bool Write(const QString &fileName, double scale, QString &reason);

public slots:
    void SaveAnimation();

private:
    bool WriteFrames(QIODevice &file, double scale, QString &reason);
    PictureFileAnswer AskWithDialog(QWidget *parent, const QStringList &filters,
                                    const QString &selectedFilter, const QString &fileName);

    FunctionVis &view;
    QString lastDirectory;
};

#endif // ANIMATIONACTIONS_H
