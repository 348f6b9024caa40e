#include "app/mainwindow.h"

#include "app/readupto.h"
#include "plot/savefile.h"

#include <QDataStream>
#include <QFile>
#include <QFileDialog>

namespace {

// Every field of a state file encodes the same in all Qt 4 stream versions;
// pinning one keeps a later Qt from changing the format.
constexpr QDataStream::Version stateStreamVersion = QDataStream::Qt_4_8;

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
    const QByteArray content = ReadUpTo(file, maxStateFileSize);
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
