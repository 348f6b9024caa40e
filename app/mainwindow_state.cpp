#include "app/mainwindow.h"

#include "app/readupto.h"
#include "app/sessionkeeper.h"
#include "app/workhistory.h"
#include "export/savefile.h"
#include "plot/statereader.h"

#include <QDataStream>
#include <QFileDialog>

#include <utility>

namespace {

// Every field of a state file encodes the same in all Qt 4 stream versions;
// pinning one keeps a later Qt from changing the format.
constexpr QDataStream::Version stateStreamVersion = QDataStream::Qt_4_8;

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
    QString reason;
    if (fileName.isEmpty())
        return;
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
    QString reason;
    if (fileName.isEmpty())
        return;
    if (LoadStateFile(fileName, &reason)) {
        if (session)
            session->MarkKept();
        return;
    }
    showProblem(tr("Загрузка состояния"),
                tr("Не удалось загрузить состояние из файла «%1»:\n%2").arg(fileName, reason));
}

namespace {

// The fields of a state file as read, before anything is applied.
struct ReadWork
{
    QString formula;
    qint32 samples = 0;
    bool equalScales = false;
    FunctionVis::SavedState view;
};

// False for content no save could have written.
bool ReadWorkBytes(const QByteArray &content, ReadWork &work)
{
    QDataStream stream(content);
    stream.setVersion(stateStreamVersion);
    StateReader reader(stream);
    work.formula = reader.Text();
    const bool formulaWhole = !reader.Ended() && !reader.Damaged();
    work.samples = reader.Int();
    work.equalScales = reader.Flag();
    work.view = FunctionVis::ReadState(reader);
    return formulaWhole && !reader.Damaged();
}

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
    const auto fail = [reason](const QString &why) {
        if (reason)
            *reason = why;
        return false;
    };
    QByteArray content;
    QString why;
    if (!ReadStateContent(fileName, content, why))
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

bool MainWindow::ReadStateContent(const QString &fileName, QByteArray &content, QString &reason)
{
    if (fileName.isEmpty()) {
        reason = tr("не задано имя файла");
        return false;
    }
    if (!ReadRegularFile(fileName, maxStateFileSize, content, reason))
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
bool MainWindow::ReadStateFileBytes(const QString &fileName, QByteArray &content, QString &reason)
{
    if (!ReadStateContent(fileName, content, reason))
        return false;
    ReadWork work;
    if (!ReadWorkBytes(content, work)) {
        content = QByteArray();
        reason = tr("это не файл состояния или он повреждён");
        return false;
    }
    return true;
}

// What it changes is one step of the history, a load, or none, a step the
// history puts back.
bool MainWindow::ApplyStateBytes(const QByteArray &content, QString *reason)
{
    ReadWork work;
    if (!ReadWorkBytes(content, work)) {
        if (reason)
            *reason = tr("это не файл состояния или он повреждён");
        return false;
    }

    if (history)
        history->Pause();
    horizontalSlider->setValue(work.samples);
    button_1x1->setChecked(work.equalScales);
    VisWnd->ApplyState(std::move(work.view));
    SetFormula(work.formula);
    if (history)
        history->Resume();
    return true;
}
