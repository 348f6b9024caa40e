#include "app/mainwindow.h"

#include "app/readupto.h"
#include "app/sessionkeeper.h"
#include "app/workhistory.h"
#include "export/savefile.h"
#include "plot/stateextension.h"
#include "plot/statereader.h"

#include <QDataStream>
#include <QFile>
#include <QFileDialog>

#include <utility>

namespace {

// Every field of a state file encodes the same in all Qt 4 stream versions;
// pinning one keeps a later Qt from changing the format.
constexpr QDataStream::Version stateStreamVersion = QDataStream::Qt_4_8;

// What a save could have written, read through without keeping the
// tables; fieldsEnd, when given, takes where the ten fields end.
bool IsWholeStateFile(const QByteArray &content, qint64 *fieldsEnd = nullptr)
{
    QDataStream stream(content);
    stream.setVersion(stateStreamVersion);
    StateReader reader(stream, StateReader::Tables::Checked);
    reader.Text();
    const bool formulaWhole = !reader.Ended() && !reader.Damaged();
    reader.Int();
    reader.Flag();
    FunctionVis::ReadState(reader);
    if (fieldsEnd)
        *fieldsEnd = stream.device()->pos();
    return formulaWhole && !reader.Damaged();
}

} // namespace

void MainWindow::SaveState()
{
    SaveChosenFile(askStateFile(true, StateFileFilters()));
}

void MainWindow::LoadState()
{
    LoadChosenFile(askStateFile(false, StateFileFilters()));
}

QStringList MainWindow::StateFileFilters()
{
    return {tr("Файлы состояния (*.state)"), tr("Все файлы (*)")};
}

QString MainWindow::AskStateFileWithDialog(bool forSaving, const QStringList &filters)
{
    const QString joined = filters.join(QLatin1String(";;"));
    return forSaving ? QFileDialog::getSaveFileName(this, QString(), QString(), joined)
                     : QFileDialog::getOpenFileName(this, QString(), QString(), joined);
}

// An empty name is a cancelled dialog: nothing to report.
void MainWindow::SaveChosenFile(const QString &fileName)
{
    if (fileName.isEmpty())
        return;
    QString reason;
    if (SaveStateFile(fileName, &reason)) {
        if (session)
            session->MarkKept();
        return;
    }
    showProblem(tr("Сохранение состояния"),
                tr("Не удалось сохранить состояние в файл «%1»:\n%2").arg(fileName, reason));
}

void MainWindow::LoadChosenFile(const QString &fileName)
{
    LoadChosenPath(QFile::encodeName(fileName));
}

// The name is shown as well as it decodes; the file is opened by its bytes.
void MainWindow::LoadChosenPath(const QByteArray &path)
{
    if (path.isEmpty())
        return;
    QString reason;
    if (LoadStatePath(path, &reason)) {
        if (session)
            session->MarkKept();
        if (!loadNote.isEmpty())
            showProblem(tr("Загрузка состояния"), loadNote);
        return;
    }
    showProblem(tr("Загрузка состояния"), tr("Не удалось загрузить состояние из файла «%1»:\n%2")
                                              .arg(QFile::decodeName(path), reason));
}

namespace {

qint64 TableBytes(const ValueTable &table)
{
    qint64 bytes = 4;
    for (auto it = table.cbegin(); it != table.cend(); ++it)
        bytes += 4 + 2 * it.key().size() + 8;
    return bytes;
}

} // namespace

// Reserved whole: grown as it is written, a long formula's bytes would take
// up to twice their room for a moment, on every step the history takes.
QByteArray MainWindow::StateBytes() const
{
    const QString formula = Formula();
    const FunctionVis &view = *VisWnd;
    QByteArray bytes;
    bytes.reserve(4 + 2 * formula.size() + 4 + 1 + TableBytes(view.rangeMin) +
                  TableBytes(view.rangeMax) + TableBytes(view.parameterValues) + 4 * 8);
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(stateStreamVersion);
    stream << formula;
    stream << qint32(horizontalSlider->value());
    stream << button_1x1->isChecked();
    VisWnd->WriteState(stream);
    bytes += StateExtension::Block(ExtensionContent());
    return bytes;
}

bool MainWindow::SaveStateFile(const QString &fileName, QString *reason) const
{
    const auto fail = [reason](const QString &why) {
        if (reason)
            *reason = why;
        return false;
    };
    if (fileName.isEmpty())
        return fail(tr("не задано имя файла"));
    QString why;
    if (SaveWholeFile(fileName, StateBytes(), why))
        return true;
    return fail(why);
}

// The whole file is read before anything is applied, so that a file no
// save could have written leaves the work as it was. The values then take
// effect in file order; the formula goes in last, so the rebuilt controls
// take their values from the tables just read.
bool MainWindow::LoadStateFile(const QString &fileName, QString *reason)
{
    return LoadStatePath(QFile::encodeName(fileName), reason);
}

bool MainWindow::LoadStatePath(const QByteArray &path, QString *reason)
{
    const auto fail = [reason](const QString &why) {
        if (reason)
            *reason = why;
        return false;
    };
    // What the history keeps of the work goes into less room before the
    // file's bytes and tables come beside it.
    if (history)
        history->PackHeld();
    QByteArray content;
    QString why;
    if (!ReadStateContent(path, content, why))
        return fail(why);

    const bool applied = ApplyStateBytes(content, &why);
    // The file's bytes go before the history takes the loaded work's.
    content = QByteArray();
    if (!applied)
        return fail(why);
    if (history)
        history->Record(StepKind::Load, QString(), tr("загрузку состояния"));
    return true;
}

bool MainWindow::ReadStateContent(const QByteArray &path, QByteArray &content,
                                  QString &reason) const
{
    if (path.isEmpty()) {
        reason = tr("не задано имя файла");
        return false;
    }
    if (!ReadRegularFile(path, maxStateFileSize, content, reason, afterStateFileRead))
        return false;
    if (content.size() > maxStateFileSize) {
        content = QByteArray();
        reason = tr("файл больше %1 МиБ").arg(maxStateFileSize >> 20);
        return false;
    }
    return true;
}

// The bytes of a file a load would take, without applying them: the
// reading and every refusal of a load.
bool MainWindow::ReadStateFileBytes(const QString &fileName, QByteArray &content,
                                    QString &reason) const
{
    if (!ReadStateContent(QFile::encodeName(fileName), content, reason))
        return false;
    qint64 fieldsEnd = 0;
    if (!IsWholeStateFile(content, &fieldsEnd)) {
        content = QByteArray();
        reason = tr("это не файл состояния или он повреждён");
        return false;
    }
    // Restored here, work a later program kept would lose what this one
    // cannot read; the file is left for that program.
    if (StateExtension::IsLaterVersion(QByteArrayView(content).sliced(fieldsEnd))) {
        content = QByteArray();
        reason = tr("она записана более новой версией программы");
        return false;
    }
    return true;
}

// What it changes is one step of the history, a load, or none, a step the
// history puts back.
bool MainWindow::ApplyStateBytes(const QByteArray &content, QString *reason)
{
    loadNote.clear();
    if (!IsWholeStateFile(content)) {
        if (reason)
            *reason = tr("это не файл состояния или он повреждён");
        return false;
    }
    // Judged whole: the old tables can go before the new ones are built.
    VisWnd->DropEntriesNotRead();
    QDataStream stream(content);
    stream.setVersion(stateStreamVersion);
    StateReader reader(stream);
    const QString formula = reader.Text();
    const qint32 samples = reader.Int();
    const bool equalScales = reader.Flag();
    FunctionVis::SavedState view = FunctionVis::ReadState(reader);
    const qint64 fieldsEnd = stream.device()->pos();

    if (history)
        history->Pause();
    horizontalSlider->setValue(samples);
    button_1x1->setChecked(equalScales);
    VisWnd->ApplyState(std::move(view));
    loadNote = ApplyExtension(QByteArrayView(content).sliced(fieldsEnd));
    SetFormula(formula);
    if (history)
        history->Resume();
    return true;
}
