#ifndef MAINWINDOW_H
#define MAINWINDOW_H

#include "ui_mainwindow.h"

#include <QMainWindow>
#include <QMap>
#include <QString>

class ControlRange;
class ControlSimple;

// The plotter's one window. Each edit of the formula checks it, reports the
// outcome in the status line and rebuilds the parameter controls from the
// values the view keeps per name; each control change copies every value
// into the view and repaints it. The whole working state goes to and comes
// from state files.
class MainWindow : public QMainWindow, public Ui::MainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    bool SaveStateFile(const QString &fileName) const;
    bool LoadStateFile(const QString &fileName);

    // The longest formula the window takes, in characters: far beyond any
    // typed formula, and short enough that laying it out in the editor and
    // re-reading it at every sample of a paint stay quick.
    static constexpr int maxFormulaLength = 4096;
    // The largest state file the window loads, in bytes. What the window
    // saves takes a few kilobytes; loading takes memory in proportion to the
    // file, so a larger file is refused whole.
    static constexpr qint64 maxStateFileSize = 16 * 1024 * 1024;

    // Index the controls on screen; the widget tree owns them.
    QMap<QString, ControlSimple *> simpleControls;
    QMap<QString, ControlRange *> rangeControls;

public slots:
    void OnEditChange();
    void ControlsChange();
    void SaveState();
    void LoadState();

private:
    void LoadHelp();
    void AddPictureShortcuts();
    void RemoveControls();
    void CreateControls(UsedMask independent);
    void AddRangeControl(const QString &name);
    void AddSimpleControl(const QString &name);
};

#endif // MAINWINDOW_H
