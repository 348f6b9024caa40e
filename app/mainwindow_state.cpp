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
    // A cancelled dialog gives an empty name, which simply fails to open.
    SaveStateFile(QFileDialog::getSaveFileName(this));
}

void MainWindow::LoadState()
{
    LoadStateFile(QFileDialog::getOpenFileName(this));
}

// Written through a save file, so an existing file is replaced only by a
// complete new one and a failed save leaves it as it was.
bool MainWindow::SaveStateFile(const QString &fileName) const
{
    if (fileName.isEmpty())
        return false;
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;

    QDataStream stream(&file);
    stream.setVersion(stateStreamVersion);
    stream << FormulaEdit->toPlainText();
    stream << qint32(horizontalSlider->value());
    stream << button_1x1->isChecked();
    VisWnd->WriteState(stream);

    if (stream.status() != QDataStream::Ok) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// Each value takes effect as soon as it is read; the formula goes in last,
// so the rebuilt controls take their values from the tables just read.
bool MainWindow::LoadStateFile(const QString &fileName)
{
    if (fileName.isEmpty())
        return false;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // A state file ends; a device or pipe may never do so, and reading it
    // would block the window.
    if (file.isSequential())
        return false;
    const QByteArray content = ReadAtMost(file, maxStateFileSize);
    if (content.size() > maxStateFileSize)
        return false;

    QDataStream stream(content);
    stream.setVersion(stateStreamVersion);

    QString formula;
    stream >> formula;
    // The window takes no formula this long, so the text is damage; the
    // editor would stall laying it out.
    if (formula.size() > maxFormulaLength)
        formula.clear();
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
