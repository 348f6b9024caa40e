#ifndef MAINWINDOW_H
#define MAINWINDOW_H

#include "app/formulaeditcycle.h"
#include "app/readupto.h"
#include "ui_mainwindow.h"

#include <QByteArrayView>
#include <QColor>
#include <QJsonArray>
#include <QJsonObject>
#include <QMainWindow>
#include <QMap>
#include <QString>

#include <functional>

class ControlRange;
class QDoubleSpinBox;
class WorkHistory;
struct WorkSnapshot;
enum class StepKind;
class ControlSimple;
class AnimationActions;
class ExploreMode;
class ParameterPlayer;
class PictureActions;
class PinActions;
class PrintActions;
class QLabel;
class QPushButton;
class QWidget;
class SessionBar;
class SessionKeeper;

// The plotter's one window. Each edit of the formula is checked by the edit
// cycle; the window reports the outcome in the status line and rebuilds the
// parameter controls the check names, with the values the view keeps per
// name; each control change copies every value into the view and repaints
// it. The whole working state goes to and comes from state files.
class MainWindow : public QMainWindow, public Ui::MainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // Both give the reason of a failure in reason, when it is not null.
    bool SaveStateFile(const QString &fileName, QString *reason = nullptr) const;
    bool LoadStateFile(const QString &fileName, QString *reason = nullptr);
    // A save or load of a file the user chose: a failure is shown to the user.
    void SaveChosenFile(const QString &fileName);
    void LoadChosenFile(const QString &fileName);
    // The same for a file named by its bytes, as the user gave them.
    bool LoadStatePath(const QByteArray &path, QString *reason = nullptr);
    void LoadChosenPath(const QByteArray &path);
    // Called between a state file's reading and its second look; tests
    // change the file there.
    AfterFileRead afterStateFileRead;
    // Settings of the user's that outlive a run (the explore mode) are read
    // now and written on every change; a window never asked keeps none.
    void KeepSettingsBetweenRuns();
    // The work is kept on disk while the window runs and offered back after
    // a crash or a close without saving; a window never asked keeps none.
    void KeepSessionBetweenRuns();
    SessionKeeper *session = nullptr;
    // Above the plot: work left behind, offered back.
    SessionBar *sessionBar = nullptr;
    // The content of a kept file as a load reads it, refusing what a load
    // refuses, and work of a later program's version, without applying it.
    bool ReadStateFileBytes(const QString &fileName, QByteArray &content, QString &reason) const;
    // A file named on the command line: loaded as a chosen one once the
    // event loop runs, so that a problem is told over the shown window.
    void OpenAfterStart(const QString &fileName);
    void OpenAfterStart(const QByteArray &path);

    // The longest formula the window traces, in characters other than blanks.
    static constexpr int maxTracedFormulaLength = FormulaEditCycle::maxTracedFormulaLength;
    // The largest state file the window loads, in bytes. What the window
    // saves takes a few kilobytes; loading takes memory in proportion to the
    // file, so a larger file is refused whole.
    static constexpr qint64 maxStateFileSize = 16 * 1024 * 1024;

    // Save and copy the plot's picture, from its context menu and the
    // window's shortcuts; owned by the plot view.
    PictureActions *pictureActions = nullptr;
    // Print and print preview, beside the picture commands; owned likewise.
    PrintActions *printActions = nullptr;
    // Pin a curve, unpin them all, and the legend's clicks; owned likewise.
    PinActions *pinActions = nullptr;
    // Reading values off the curve and navigating with the mouse, when on;
    // installed on the plot view and owned by it.
    ExploreMode *explore = nullptr;
    // Plays the parameters; every value control is added to it.
    ParameterPlayer *player = nullptr;
    // Saves the plays as an animated picture; in the plot's menu.
    AnimationActions *animationActions = nullptr;
    // Behind the character a parse error marks.
    static constexpr QRgb markBackground = qRgb(255, 214, 214);

    // Index the controls on screen; the widget tree owns them.
    QMap<QString, ControlSimple *> simpleControls;
    QMap<QString, ControlRange *> rangeControls;

    // The formula as it is saved and checked. One too large for the editor
    // to lay out quickly is held here whole; the editor then shows a
    // read-only beginning of it until the user asks for all of it.
    QString Formula() const;
    void SetFormula(const QString &formula);
    bool IsFormulaPreviewed() const { return formulaPreviewed; }
    void EditFormulaInFull();

    // Undo and redo of every change of the work; the actions are in the
    // plot's menu.
    WorkHistory *history = nullptr;
    QAction *undoAction = nullptr;
    QAction *redoAction = nullptr;
    // A step of the whole work for a feature of its own, after its change.
    void RecordWholeStep(const QString &text);

    // What the last successful load could not read of the file (pins), for
    // the user; empty when it read it all.
    QString loadNote;

    // Shows a problem with a file the user chose; a message box unless
    // replaced (tests replace it, so that nothing waits for a click).
    std::function<void(const QString &title, const QString &text)> showProblem;
    // Asks for the name of a state file to save to or to load, offering the
    // filters in order; empty when cancelled. A file dialog unless replaced.
    std::function<QString(bool forSaving, const QStringList &filters)> askStateFile;
    // State files first, then all files.
    static QStringList StateFileFilters();

public slots:
    void OnEditChange();
    void ControlsChange();
    void SaveState();
    void LoadState();

protected:
    bool event(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void AcceptStateFileDrops();
    bool TakeStateFileDrop(QEvent *event);
    void LoadHelp();
    bool FollowHelpLink(const QPoint &position);
    void AddFormulaPreviewBar();
    void AddPictureShortcuts();
    void AddPrintCommands();
    void AddPinCommands();
    QJsonObject ExtensionContent() const;
    QString ApplyExtension(QByteArrayView afterFields);
    void ApplyFollowing(const QJsonArray &names);
    QString AskStateFileWithDialog(bool forSaving, const QStringList &filters);
    void AddButtonShortcuts();
    void ShowActionShortcuts();
    void ShowPlotFocus();
    void AddExploreButton();
    void KeepFormulaPaneWidth();
    void KeepControlsWhole();
    void ShowFormulaProblem(const QString &status, const QString &meaning, qsizetype position = -1);
    void MarkEditorCharacter(qsizetype position);
    // The whole work as a save writes it; the history keeps the same bytes.
    QByteArray StateBytes() const;
    bool ApplyStateBytes(const QByteArray &content, QString *reason = nullptr);
    // A state file's bytes, not yet read as fields; refused past the size limit.
    bool ReadStateContent(const QByteArray &path, QByteArray &content, QString &reason) const;
    void AddHistory();
    void AddPlayer();
    void AddAnimationCommand();
    void RecordStep(StepKind kind, const QString &thing, const QString &text);
    void RecordValueSteps(QDoubleSpinBox *box, const QString &thing, const QString &text);
    WorkSnapshot Snapshot() const;
    void ShowSnapshot(const WorkSnapshot &snapshot);
    bool TakeHistoryEvent(QObject *watched, QEvent *event);
    void RemoveControls();
    void CreateControls(const FormulaCheck &check);
    void AddRangeControl(const QString &name);
    void AddSimpleControl(const QString &name);
    void FollowViewIn(ControlRange *control, const QString &name);
    void ShowFollowedRange(ControlRange *control, const QString &name);
    void ShowFollowedExtents();

    void EndPreview();

    QSize historyPlotSize;
    QString heldFormula;
    bool formulaPreviewed = false;
    bool showingPreview = false;
    QWidget *previewBar = nullptr;
    QLabel *previewNote = nullptr;
    QPushButton *previewEditButton = nullptr;
};

#endif // MAINWINDOW_H
