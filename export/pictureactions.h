#ifndef PICTUREACTIONS_H
#define PICTUREACTIONS_H

#include "export/plotexporter.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class FunctionVis;
class QAction;
class QWidget;

// One entry of the save dialog's list of types.
struct PictureChoice
{
    QString filter;
    PictureFormat format = PictureFormat::Png;
    double scale = 1;
};

// Where and how a picture is written.
struct PictureTarget
{
    QString fileName;
    PictureFormat format = PictureFormat::Png;
    double scale = 1;
};

// The answer of the save dialog; an empty name means it was cancelled.
struct PictureFileAnswer
{
    QString fileName;
    QString filter;
};

// The plot view's two picture commands, save to a file and copy to the
// clipboard, as actions for its context menu and the window's shortcuts.
// Made from outside the view, which knows nothing of its export: they are
// added to the view's actions, which its context menu offers.
// The dialog and the failure message are function members, so that a test
// answers them instead of a user.
class PictureActions : public QObject
{
    Q_OBJECT

public:
    explicit PictureActions(FunctionVis &view);

    static constexpr double defaultScale = 2;
    static constexpr double clipboardScale = 2;
    // A PNG file that takes longer than this shows its progress.
    static constexpr int progressAfterMilliseconds = 300;

    // The save dialog's types, the default first, each naming the pixel cap
    // where the view is too large for its scale.
    QList<PictureChoice> Choices() const;
    // The chosen file's name and type: a known suffix decides the format, a
    // name without one takes the chosen type's, and a name with any other
    // suffix has no target (an empty name).
    static PictureTarget ResolveTarget(const QString &fileName, const PictureChoice &chosen);
    static QString Suffix(PictureFormat format);

    QAction *saveAction = nullptr;
    QAction *copyAction = nullptr;

    // The dialog opens with the type and, unless empty, the name given.
    std::function<PictureFileAnswer(QWidget *parent, const QStringList &filters,
                                    const QString &selectedFilter, const QString &fileName)>
        askFileName;
    std::function<void(QWidget *parent, const QString &title, const QString &text)> reportFailure;
    // Whether to replace an existing file the dialog did not ask about.
    std::function<bool(QWidget *parent, const QString &fileName)> confirmReplace;

public slots:
    void SavePicture();
    void CopyPicture();

private:
    PictureFileAnswer AskWithDialog(QWidget *parent, const QStringList &filters,
                                    const QString &selectedFilter, const QString &fileName);
    PictureFileAnswer AskForWritableName(const QList<PictureChoice> &choices,
                                         PictureChoice &chosen);
    static void ShowFailure(QWidget *parent, const QString &title, const QString &text);
    static bool AskToReplace(QWidget *parent, const QString &fileName);
    // The cancel of the progress dialog is not reported as a failure.
    enum class Written
    {
        Whole,
        Failed,
        Cancelled
    };
    Written WriteWithProgress(const PictureTarget &target, QString &reason);
    // Lets the view's worker finish the traces it shows, the window
    // answering meanwhile, so that the picture draws them instead of
    // tracing them again on the interface thread; false when cancelled.
    bool WaitForShownTraces();

    FunctionVis &view;
    QString lastDirectory;
};

#endif // PICTUREACTIONS_H
