#include "app/mainwindow.h"

#include "app/formulaeditcycle.h"
#include "app/formulaerrors.h"
#include "app/formulapreview.h"
#include "app/readupto.h"
#include "app/sessionkeeper.h"
#include "app/startvalues.h"
#include "app/tooltiptext.h"
#include "export/pictureactions.h"
#include "export/printactions.h"
#include "plot/exploremode.h"
#include "widgets/controlrange.h"
#include "widgets/controlsimple.h"
#include "widgets/parameterplayer.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QStringDecoder>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

namespace {

// The one local file ending in ".state" that a drag carries; empty for
// several files, other names and other kinds of data.
QString DroppedStateFile(const QMimeData *data)
{
    if (!data || !data->hasUrls() || data->urls().size() != 1)
        return QString();
    const QUrl url = data->urls().first();
    const QString fileName = url.isLocalFile() ? url.toLocalFile() : QString();
    if (!fileName.endsWith(QLatin1String(".state"), Qt::CaseInsensitive))
        return QString();
    return fileName;
}

// The help file names its own charset; an unknown name falls back to UTF-8,
// the encoding of a document that declares none.
QString DecodeHtml(const QByteArray &data)
{
    QStringDecoder decoder = QStringDecoder::decoderForHtml(data);
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Utf8);
    return decoder.decode(data);
}

bool IsDragEvent(const QEvent *event)
{
    const QEvent::Type type = event->type();
    return type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop;
}

} // namespace

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent)
{
    setupUi(this);
    AddPlayer();
    // First among the view's actions, so that it heads the view's menu.
    explore = new ExploreMode(*VisWnd);
    connect(VisWnd, &FunctionVis::WindowChanged, this, &MainWindow::ShowFollowedExtents);
    KeepFormulaPaneWidth();
    KeepControlsWhole();
    // Wrapping one long line to the editor's width takes time that grows with
    // the square of its length (over a minute for 1 MiB); unwrapped, a state
    // file's formula of any length is laid out in one pass.
    FormulaEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The formula drops every blank, so a tab typed into it would mean
    // nothing: Tab moves on to the next control instead.
    FormulaEdit->setTabChangesFocus(true);
    AddFormulaPreviewBar();
    showProblem = [this](const QString &title, const QString &text) {
        QMessageBox::warning(this, title, text);
    };
    askStateFile = [this](bool forSaving, const QStringList &filters) {
        return AskStateFileWithDialog(forSaving, filters);
    };

    // Passing through 0 makes the view and the number label take the value.
    const int samples = horizontalSlider->value();
    horizontalSlider->setValue(0);
    horizontalSlider->setValue(samples);

    button_axes->setChecked(true);
    button_grid->setChecked(true);
    VisWnd->s_1x1(button_1x1->isChecked());
    VisWnd->showGrid = button_grid->isChecked();
    VisWnd->repaint();
    VisWnd->showAxes = button_axes->isChecked();
    VisWnd->repaint();
    VisWnd->s_def();

    textBrowser_help->setVisible(pushButton_help->isChecked());
    // Links show as links; a click on one within the page jumps there.
    textBrowser_help->setTextInteractionFlags(Qt::TextBrowserInteraction);
    textBrowser_help->viewport()->installEventFilter(this);
    LoadHelp();

    button_1x1->setChecked(true);
    OnEditChange();
    LoadStateFile(QStringLiteral("startup.state"));
    AddPictureShortcuts();
    AddPrintCommands();
    AddPinCommands();
    AddAnimationCommand();
    AcceptStateFileDrops();
    AddExploreButton();
    AddButtonShortcuts();
    AddHistory();
    ShowActionShortcuts();
    ShowPlotFocus();
}

// The work is kept while the widgets still hold it.
MainWindow::~MainWindow()
{
    if (session)
        session->Finish();
}

void MainWindow::KeepSettingsBetweenRuns()
{
    explore->KeepBetweenRuns();
}

// The explore mode's switch, checked while it is on. It sits on the status
// line, where the narrow pane has room: beside the view buttons it would
// make the plot narrower at the window's first size.
void MainWindow::AddExploreButton()
{
    auto *button = new QToolButton(this);
    button->setObjectName(QStringLiteral("button_explore"));
    button->setDefaultAction(explore->action);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    horizontalLayout->insertWidget(horizontalLayout->indexOf(pushButton_help), button);
}

void MainWindow::OpenAfterStart(const QString &fileName)
{
    OpenAfterStart(QFile::encodeName(fileName));
}

void MainWindow::OpenAfterStart(const QByteArray &path)
{
    if (path.isEmpty())
        return;
    QTimer::singleShot(0, this, [this, path] { LoadChosenPath(path); });
}

// The editor takes drops of text itself; a state file dropped on it loads
// like one dropped anywhere else on the window.
void MainWindow::AcceptStateFileDrops()
{
    setAcceptDrops(true);
    FormulaEdit->viewport()->installEventFilter(this);
}

// Files are no formula text: the editor gets only drags without any.
bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == textBrowser_help->viewport() && event->type() == QEvent::MouseButtonRelease &&
        FollowHelpLink(static_cast<QMouseEvent *>(event)->position().toPoint()))
        return true;
    if (TakeHistoryEvent(watched, event))
        return true;
    if (watched == FormulaEdit->viewport() && TakeStateFileDrop(event))
        return true;
    if (watched == FormulaEdit->viewport() && IsDragEvent(event)) {
        auto *drag = static_cast<QDropEvent *>(event);
        if (drag->mimeData() && drag->mimeData()->hasUrls()) {
            drag->ignore();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    TakeStateFileDrop(event);
}

void MainWindow::dragMoveEvent(QDragMoveEvent *event)
{
    TakeStateFileDrop(event);
}

void MainWindow::dropEvent(QDropEvent *event)
{
    TakeStateFileDrop(event);
}

// Accepts a drag of one local state file and loads it on the drop; any
// other drag is left alone.
bool MainWindow::TakeStateFileDrop(QEvent *event)
{
    if (!IsDragEvent(event))
        return false;
    auto *drop = static_cast<QDropEvent *>(event);
    const QString fileName = DroppedStateFile(drop->mimeData());
    if (fileName.isEmpty())
        return false;
    drop->acceptProposedAction();
    if (event->type() == QEvent::Drop)
        LoadChosenFile(fileName);
    return true;
}

// The plot view's picture commands work anywhere in the window.
void MainWindow::AddPictureShortcuts()
{
    pictureActions = new PictureActions(*VisWnd);
    QAction *save = pictureActions->saveAction;
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    addAction(save);
    QAction *copy = pictureActions->copyAction;
    copy->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    addAction(copy);
}

void MainWindow::AddPrintCommands()
{
    printActions = new PrintActions(*VisWnd);
    QAction *print = printActions->printAction;
    print->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    addAction(print);
    QAction *preview = printActions->previewAction;
    preview->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    addAction(preview);
}

// Only links to a place in the help itself are followed: the pane opens
// nothing else.
bool MainWindow::FollowHelpLink(const QPoint &position)
{
    const QString anchor = textBrowser_help->anchorAt(position);
    if (!anchor.startsWith(u'#') || anchor.size() < 2)
        return false;
    textBrowser_help->scrollToAnchor(anchor.mid(1));
    return true;
}

// The help in the window's language is a file of its own, named through
// the translations like every other text; without it the help as written
// is shown, and without that the pane stays empty, without a word.
// Read as bytes: text mode would drop every carriage-return byte, which
// breaks a UTF-16 document apart, and HTML needs no line-end translation.
void MainWindow::LoadHelp()
{
    constexpr qint64 maxHelpBytes = 0x40000000;
    const QString asWritten = QStringLiteral("help.htm");
    const QString translated = tr("help.htm", "the name of the help file in this language");
    QByteArray content;
    QString reason;
    if ((translated == asWritten || !ReadRegularFile(translated, maxHelpBytes, content, reason)) &&
        !ReadRegularFile(asWritten, maxHelpBytes, content, reason))
        return;
    // A longer file shows its first maxHelpBytes.
    content.truncate(maxHelpBytes);
    textBrowser_help->setHtml(DecodeHtml(content));
}

// Hidden until a formula is too large for the editor: then it says so and
// offers to edit the whole formula anyway.
void MainWindow::AddFormulaPreviewBar()
{
    previewBar = new QWidget(GroupBoxFormula);
    previewBar->setObjectName(QStringLiteral("formulaPreviewBar"));
    auto *layout = new QHBoxLayout(previewBar);
    layout->setContentsMargins(0, 0, 0, 0);
    previewNote = new QLabel(previewBar);
    previewNote->setWordWrap(true);
    previewEditButton = new QPushButton(tr("Править целиком"), previewBar);
    previewEditButton->setObjectName(QStringLiteral("pushButton_editInFull"));
    layout->addWidget(previewNote, 1);
    layout->addWidget(previewEditButton);
    verticalLayout->insertWidget(verticalLayout->indexOf(FormulaEdit) + 1, previewBar);
    previewBar->hide();
    connect(previewEditButton, &QPushButton::clicked, this, &MainWindow::EditFormulaInFull);
}

QString MainWindow::Formula() const
{
    return formulaPreviewed ? heldFormula : FormulaEdit->toPlainText();
}

void MainWindow::SetFormula(const QString &formula)
{
    formulaPreviewed = !FormulaPreview::FitsEditor(formula);
    heldFormula = formulaPreviewed ? formula : QString();
    FormulaEdit->setReadOnly(formulaPreviewed);
    if (formulaPreviewed) {
        previewNote->setText(tr("Формула из %1 знаков слишком велика для поля: показано только её "
                                "начало, без правки. Сохраняется она целиком.")
                                 .arg(formula.size()));
    }
    previewBar->setVisible(formulaPreviewed);
    // The text-changed signal checks Formula(), which is already the new one.
    showingPreview = formulaPreviewed;
    FormulaEdit->setPlainText(formulaPreviewed ? FormulaPreview::Of(formula) : formula);
    showingPreview = false;
}

void MainWindow::EndPreview()
{
    formulaPreviewed = false;
    heldFormula.clear();
    previewBar->hide();
    FormulaEdit->setReadOnly(false);
}

// The user's choice: laying the whole formula out may take a while.
void MainWindow::EditFormulaInFull()
{
    if (!formulaPreviewed)
        return;
    const QString formula = heldFormula;
    EndPreview();
    FormulaEdit->setPlainText(formula);
}

// The pane is as wide as a range control needs from the start, so neither
// the plot nor the window moves when the controls come and go.
void MainWindow::KeepFormulaPaneWidth()
{
    auto *widest = new ControlRange(GroupBoxFormula, QStringLiteral("x"), -10000, -10000);
    widest->AddFollowToggle();
    RunTimeControlsLayout->addWidget(widest, 0, Qt::Alignment());
    const int needed = GroupBoxFormula->minimumSizeHint().width();
    delete widest;
    GroupBoxFormula->setMinimumWidth(needed);
}

// Text sizes follow the font and the screen's resolution, known once the
// window shows and changing with either.
bool MainWindow::event(QEvent *event)
{
    const bool handled = QMainWindow::event(event);
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::FontChange:
    case QEvent::StyleChange:
        KeepControlsWhole();
        break;
    default:
        break;
    }
    return handled;
}

// The layouts keep the window from shrinking past what shows every control
// whole; the count label needs room for the largest count and the plot for
// a curve, and the window starts no smaller than that.
void MainWindow::KeepControlsWhole()
{
    constexpr QSize smallestPlot(200, 150);
    // The frame of a button takes this much on either side of its text.
    constexpr int buttonFrame = 2;
    const QString widestCount = QString::number(horizontalSlider->maximum());
    label->setMinimumWidth(label->fontMetrics().size(Qt::TextSingleLine, widestCount).width() +
                           2 * label->margin());
    // The glyph buttons have fixed sizes, which a wider font could outgrow.
    for (QPushButton *button : groupBox->findChildren<QPushButton *>()) {
        const int needed = button->fontMetrics().size(0, button->text()).width() + 2 * buttonFrame;
        if (button->maximumWidth() < needed)
            button->setFixedWidth(needed);
    }
    VisWnd->setMinimumSize(VisWnd->minimumSize().expandedTo(smallestPlot));
    resize(size().expandedTo(minimumSizeHint()));
}

void MainWindow::OnEditChange()
{
    // Any text but the preview itself replaces the held formula.
    if (formulaPreviewed && !showingPreview)
        EndPreview();
    RemoveControls();
    MarkEditorCharacter(-1);

    const QString formula = Formula();
    const FormulaCheck check = FormulaEditCycle::CheckForView(*VisWnd, formula);
    switch (check.status) {
    case FormulaCheck::Status::TooLong:
        ShowFormulaProblem(tr("too long to draw"),
                           tr("Формула длиннее %1 знаков (не считая пробелов) сохраняется, "
                              "но не проверяется и не рисуется.")
                               .arg(maxTracedFormulaLength));
        return;
    case FormulaCheck::Status::TooManyNames:
        ShowFormulaProblem(tr("too much..."), tr("больше двух разных имён слева от ="));
        return;
    case FormulaCheck::Status::ParserError:
        ShowFormulaProblem(tr("parser error: %1").arg(check.errorCode, 0, 10, QChar(' ')),
                           ParseErrorMeaning(check.errorCause), check.errorPosition);
        return;
    case FormulaCheck::Status::WrongVariables:
        ShowFormulaProblem(tr("wrong variables"), WrongVariablesHint(check.assigned, check.read));
        return;
    case FormulaCheck::Status::Correct:
        break;
    }

    LabelStatus->setText(tr("correct"));
    LabelStatus->setToolTip(QString());
    CreateControls(check);
    ControlsChange();
}

void MainWindow::ShowFormulaProblem(const QString &status, const QString &meaning,
                                    qsizetype position)
{
    LabelStatus->setText(status);
    LabelStatus->setToolTip(ReadableToolTip(meaning));
    MarkEditorCharacter(position);
    // At once, so that the curve shows as no longer the formula's.
    VisWnd->repaint();
}

// Underlines the one character at position; -1 clears the mark, and so
// does a position past what the editor shows.
void MainWindow::MarkEditorCharacter(qsizetype position)
{
    QList<QTextEdit::ExtraSelection> marks;
    if (position >= 0 &&
        (!formulaPreviewed || position < FormulaEdit->document()->characterCount() - 1)) {
        QTextEdit::ExtraSelection mark;
        mark.cursor = QTextCursor(FormulaEdit->document());
        mark.cursor.setPosition(int(position));
        mark.cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        mark.format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
        mark.format.setUnderlineColor(Qt::red);
        // A wavy line under one character is easily missed.
        mark.format.setBackground(QColor(markBackground));
        marks << mark;
    }
    FormulaEdit->setExtraSelections(marks);
}

// Deleted at once rather than later: the next controls are built right
// after, and none of the old ones may linger in the pane or its layout.
void MainWindow::RemoveControls()
{
    qDeleteAll(simpleControls);
    qDeleteAll(rangeControls);
    simpleControls.clear();
    rangeControls.clear();
}

// Stacked in the order of their names, the range control at its place among
// them; any special letter other than the independent variable is a plain
// parameter.
void MainWindow::CreateControls(const FormulaCheck &check)
{
    // A constant is drawn across the view and has no range.
    bool rangeAdded = check.rangeName.isEmpty();
    for (const QString &name : check.parameterNames) {
        if (!rangeAdded && check.rangeName < name) {
            AddRangeControl(check.rangeName);
            rangeAdded = true;
        }
        AddSimpleControl(name);
    }
    if (!rangeAdded)
        AddRangeControl(check.rangeName);
}

void MainWindow::AddRangeControl(const QString &name)
{
    AddMissingRange(*VisWnd, name);
    const double max = VisWnd->rangeMax.value(name);
    const double min = VisWnd->rangeMin.value(name);
    auto *control = new ControlRange(GroupBoxFormula, name, min, max);
    rangeControls.insert(name, control);
    FollowViewIn(control, name);
    connect(control->spinbox_min, &QDoubleSpinBox::valueChanged, this, &MainWindow::ControlsChange);
    connect(control->spinbox_max, &QDoubleSpinBox::valueChanged, this, &MainWindow::ControlsChange);
    RecordValueSteps(control->spinbox_min, name + QStringLiteral(" min"),
                     tr("начало диапазона %1").arg(name));
    RecordValueSteps(control->spinbox_max, name + QStringLiteral(" max"),
                     tr("конец диапазона %1").arg(name));
    RunTimeControlsLayout->addWidget(control, 0, Qt::Alignment());
}

void MainWindow::AddSimpleControl(const QString &name)
{
    AddMissingParameter(VisWnd->parameterValues, name);
    auto *control = new ControlSimple(GroupBoxFormula, name, VisWnd->parameterValues[name]);
    simpleControls.insert(name, control);
    connect(control->spinbox, &QDoubleSpinBox::valueChanged, this, &MainWindow::ControlsChange);
    RecordValueSteps(control->spinbox, name, tr("значение %1").arg(name));
    player->Add(control);
    RunTimeControlsLayout->addWidget(control, 0, Qt::Alignment());
}

void MainWindow::ControlsChange()
{
    FunctionVis &view = *VisWnd;
    for (auto it = simpleControls.cbegin(); it != simpleControls.cend(); ++it) {
        const double value = it.value()->spinbox->ExactValue();
        view.parameterValues[it.key()] = value;
        view.inputValues[it.key()] = value;
    }
    // The ends are copied as they stand, even when the lower is above the upper.
    for (auto it = rangeControls.cbegin(); it != rangeControls.cend(); ++it) {
        view.rangeMin[it.key()] = it.value()->spinbox_min->ExactValue();
        view.rangeMax[it.key()] = it.value()->spinbox_max->ExactValue();
    }
    // A value moves the curve, never the rulers: a play's frames leave them.
    view.RepaintWithoutRulers();
}
