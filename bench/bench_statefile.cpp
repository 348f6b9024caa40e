// Cost of the largest state files the window loads (16 MiB), each holding
// one formula of a shape that is hard on a text editor: a load, a paint of
// the window and a save of the same state, through the window's own calls.
// Each case runs once per iteration on a window that is shown, as a user's.

#include "app/formulapreview.h"
#include "app/mainwindow.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cstdio>

namespace {

QTemporaryDir *workDir = nullptr;
MainWindow *window = nullptr;

// A formula that fills a 16 MiB file less a small rest for the other fields,
// or has the given number of characters.
QString FilledFormula(const QString &head, const QString &piece,
                      qsizetype characters = (MainWindow::maxStateFileSize - 1024) / 2)
{
    QString formula = head;
    formula.reserve(characters);
    while (formula.size() + piece.size() <= characters)
        formula += piece;
    return formula;
}

QByteArray StateOf(const QString &formula)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_4_8);
    stream << formula << qint32(1000) << true;
    stream << quint32(1) << QStringLiteral("x") << -5.0;
    stream << quint32(1) << QStringLiteral("x") << 5.0;
    stream << quint32(0);
    stream << -10.0 << 10.0 << 10.0 << -10.0;
    return bytes;
}

struct Shape
{
    const char *name;
    QString formula;
};

void LoadPaintSave(benchmark::State &state, const Shape &shape)
{
    const QString path = workDir->filePath(QStringLiteral("big.state"));
    const QString saved = workDir->filePath(QStringLiteral("saved.state"));
    const QByteArray bytes = StateOf(shape.formula);
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            state.SkipWithError("cannot write the state file");
            return;
        }
    }
    for (auto _ : state) {
        if (!window->LoadStateFile(path)) {
            state.SkipWithError("the file was refused");
            return;
        }
        QImage image(window->size(), QImage::Format_ARGB32_Premultiplied);
        window->render(&image);
        QApplication::processEvents();
        if (!window->SaveStateFile(saved)) {
            state.SkipWithError("the save failed");
            return;
        }
        state.PauseTiming();
        window->SetFormula(QString());
        state.ResumeTiming();
    }
    QFile file(saved);
    // The view's fields follow the window's size; the formula goes back as it came.
    const qsizetype formulaBytes = 4 + 2 * shape.formula.size();
    if (!file.open(QIODevice::ReadOnly) || file.read(formulaBytes) != bytes.left(formulaBytes))
        state.SkipWithError("the saved formula differs from the loaded one");
    state.counters["MiB"] = double(bytes.size()) / (1 << 20);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The window reads startup.state and help.htm from its working directory.
    QTemporaryDir dir;
    workDir = &dir;
    QDir::setCurrent(dir.path());
    MainWindow shown;
    window = &shown;
    shown.resize(1280, 800);
    shown.show();

    static const Shape shapes[] = {
        {"line breaks", FilledFormula(QStringLiteral("y=x"), QStringLiteral("\n"))},
        {"carriage returns", FilledFormula(QStringLiteral("y=x"), QStringLiteral("\r"))},
        {"paragraph separators", FilledFormula(QStringLiteral("y=x"), QString(QChar(0x2029)))},
        {"tabs", FilledFormula(QStringLiteral("y=x"), QStringLiteral("\t"))},
        {"combining marks", FilledFormula(QStringLiteral("y=x"), QString(QChar(0x0301)))},
        {"mixed right-to-left",
         FilledFormula(QStringLiteral("y=x"),
                       QStringLiteral("y=x\u05D0\u05D1\u0627\u0644 abc \u05D2+"))},
        {"one line of terms", FilledFormula(QStringLiteral("y=x"), QStringLiteral("+x"))},
        // The most the editor is given whole, of each hard shape.
        {"editor's bound/line breaks", FilledFormula(QStringLiteral("y=x"), QStringLiteral("\n"),
                                                     FormulaPreview::maxEditedLength)},
        {"editor's bound/tabs", FilledFormula(QStringLiteral("y=x"), QStringLiteral("\t"),
                                              FormulaPreview::maxEditedLength)},
        {"editor's bound/combining marks",
         FilledFormula(QStringLiteral("y=x"),
                       QStringLiteral("+x") + QString(FormulaPreview::maxMarkRun, QChar(0x0301)),
                       FormulaPreview::maxEditedLength)},
        {"editor's bound/mixed right-to-left",
         FilledFormula(QStringLiteral("y=x"),
                       QStringLiteral("y=x\u05D0\u05D1\u0627\u0644 abc \u05D2+"),
                       FormulaPreview::maxEditedLength)},
    };
    for (const Shape &shape : shapes) {
        benchmark::RegisterBenchmark((std::string("LoadPaintSave/") + shape.name).c_str(),
                                     LoadPaintSave, shape)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
