#include "app/mainwindow.h"

#include <QDataStream>
#include <QFile>
#include <QFileDialog>
#include <QSaveFile>

namespace {

// Every field of a state file encodes the same in all Qt 4 stream versions;
// pinning one keeps a later Qt from changing the format.
constexpr QDataStream::Version stateStreamVersion = QDataStream::Qt_4_8;

// The whole content, but never more than one byte past the limit: a file
// in /proc or on a network mount may report no size, or a false one.
QByteArray ReadAtMost(QIODevice &device, qint64 limit)
{
    constexpr qint64 chunkSize = 1 << 16;
    QByteArray data;
    while (data.size() <= limit) {
        const QByteArray chunk = device.read(qMin(chunkSize, limit + 1 - data.size()));
        if (chunk.isEmpty())
            break;
        data += chunk;
    }
    return data;
}

} // namespace

void MainWindow::SaveState()
{
    SaveChosenFile(QFileDialog::getSaveFileName(this));
}

void MainWindow::LoadState()
{
    LoadChosenFile(QFileDialog::getOpenFileName(this));
}

// An empty name is a cancelled dialog: nothing to report.
void MainWindow::SaveChosenFile(const QString &fileName)
{
    QString reason;
    if (fileName.isEmpty() || SaveStateFile(fileName, &reason))
        return;
    showProblem(tr("Сохранение состояния"),
                tr("Не удалось сохранить состояние в файл «%1»:\n%2").arg(fileName, reason));
}

void MainWindow::LoadChosenFile(const QString &fileName)
{
    QString reason;
    if (fileName.isEmpty() || LoadStateFile(fileName, &reason))
        return;
    showProblem(tr("Загрузка состояния"),
                tr("Не удалось загрузить состояние из файла «%1»:\n%2").arg(fileName, reason));
}

QByteArray MainWindow::StateBytes() const
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(stateStreamVersion);
    stream << FormulaEdit->toPlainText();
    stream << qint32(horizontalSlider->value());
    stream << button_1x1->isChecked();
    VisWnd->WriteState(stream);
    return bytes;
}

// Written through a save file, so an existing file is replaced only by a
// complete new one. Unbuffered, so that a full disk fails the write itself:
// a failure that shows only when commit() flushes a buffer still lets the
// incomplete file replace the old one.
bool MainWindow::SaveStateFile(const QString &fileName, QString *reason) const
{
    const auto fail = [reason](const QString &why) {
        if (reason)
            *reason = why;
        return false;
    };
    if (fileName.isEmpty())
        return fail(tr("не задано имя файла"));
    const QByteArray bytes = StateBytes();
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(file.errorString());
    if (file.write(bytes) != bytes.size()) {
        const QString why = file.errorString();
        file.cancelWriting();
        return fail(why);
    }
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

// Each value takes effect as soon as it is read; the formula goes in last,
// so the rebuilt controls take their values from the tables just read.
bool MainWindow::LoadStateFile(const QString &fileName, QString *reason)
{
    const auto fail = [reason](const QString &why) {
        if (reason)
            *reason = why;
        return false;
    };
    if (fileName.isEmpty())
        return fail(tr("не задано имя файла"));
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    // A state file ends; a device or pipe may never do so, and reading it
    // would block the window.
    if (file.isSequential())
        return fail(tr("это не обычный файл"));
    const QByteArray content = ReadAtMost(file, maxStateFileSize);
    if (content.size() > maxStateFileSize)
        return fail(tr("файл больше %1 МиБ").arg(maxStateFileSize >> 20));

    QDataStream stream(content);
    stream.setVersion(stateStreamVersion);

    QString formula;
    stream >> formula;
    qint32 samples = 0;
    stream >> samples;
    horizontalSlider->setValue(samples);
    bool equalScales = false;
    stream >> equalScales;
    button_1x1->setChecked(equalScales);
    VisWnd->ReadState(stream);
    FormulaEdit->setPlainText(formula);
    return true;
}
