// What the undo history costs a step of the view when the work is large:
// every recorded step serializes the whole work and compares it with the
// last, so a pan with a formula or a table of megabytes costs their bytes.
// Also what packing such work for undo costs.

#include "app/mainwindow.h"
#include "app/snapshotbytes.h"
#include "app/workhistory.h"
#include "plot/functionvis.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

QTemporaryDir *workDir = nullptr;
MainWindow *window = nullptr;

QByteArray StateOf(const QString &formula, quint32 names)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_4_8);
    stream << formula << qint32(1000) << false;
    stream << quint32(1) << QStringLiteral("x") << -5.0;
    stream << quint32(1) << QStringLiteral("x") << 5.0;
    stream << names;
    for (quint32 i = names; i-- > 0;) {
        const QChar name[2] = {QChar(char16_t(0x4E00 + (i >> 10))),
                               QChar(char16_t(0x4E00 + (i & 1023)))};
        stream << QString(name, 2) << double(i);
    }
    stream << -10.0 << 10.0 << 10.0 << -10.0;
    return bytes;
}

// The most entries a 16 MiB file holds, 16 bytes each.
constexpr quint32 millionNames = (MainWindow::maxStateFileSize - 128) / 16;

struct Work
{
    const char *name;
    QString formula;
    quint32 names;
};

bool LoadWork(const Work &work, QByteArray &bytes)
{
    bytes = StateOf(work.formula, work.names);
    const QString path = workDir->filePath(QStringLiteral("work.state"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return false;
    file.close();
    return window->LoadStateFile(path);
}

// One pan, painted, as the arrow button makes it; recorded by the history
// or, to tell its part, not.
void Pan(benchmark::State &state, const Work &work, bool recorded)
{
    QByteArray bytes;
    if (!LoadWork(work, bytes)) {
        state.SkipWithError("the work did not load");
        return;
    }
    window->history->Start();
    if (!recorded)
        window->history->Pause();
    for (auto _ : state) {
        window->VisWnd->s_left();
        QApplication::processEvents();
    }
    if (!recorded)
        window->history->Resume();
    state.counters["MiB"] = double(bytes.size()) / (1 << 20);
    state.counters["history MiB"] = double(window->history->HeldBytes()) / (1 << 20);
}

// Packing the work's snapshot for undo, and putting it back.
void PackAndUnpack(benchmark::State &state, const Work &work)
{
    const QByteArray bytes = StateOf(work.formula, work.names);
    qint64 packed = 0;
    for (auto _ : state) {
        const SnapshotBytes snapshot(QByteArray(bytes.constData(), bytes.size()));
        snapshot.Pack();
        packed = snapshot.HeldBytes();
        benchmark::DoNotOptimize(snapshot.Plain());
    }
    state.counters["MiB"] = double(bytes.size()) / (1 << 20);
    state.counters["packed MiB"] = double(packed) / (1 << 20);
}

// The view's three tables and window as the state file takes them, against
// the same tables written through the stream one call per field.
void WriteTables(benchmark::State &state, bool perField)
{
    QByteArray bytes;
    if (!LoadWork({"a million names", QStringLiteral("y=x"), millionNames}, bytes)) {
        state.SkipWithError("the work did not load");
        return;
    }
    const FunctionVis &view = *window->VisWnd;
    for (auto _ : state) {
        QByteArray written;
        written.reserve(bytes.size());
        QDataStream stream(&written, QIODevice::WriteOnly);
        stream.setVersion(QDataStream::Qt_4_8);
        if (!perField) {
            view.WriteState(stream);
        } else {
            for (const ValueTable *table :
                 {&view.rangeMin, &view.rangeMax, &view.parameterValues}) {
                stream << quint32(table->size());
                for (auto it = table->cend(); it != table->cbegin();) {
                    --it;
                    stream << it.key() << it.value();
                }
            }
        }
        benchmark::DoNotOptimize(written.data());
    }
}

QString Terms(qsizetype characters)
{
    QString formula = QStringLiteral("y=x");
    while (formula.size() + 2 <= characters)
        formula += QStringLiteral("+x");
    return formula;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    workDir = &dir;
    QDir::setCurrent(dir.path());
    MainWindow shown;
    window = &shown;
    shown.resize(1280, 800);
    shown.show();

    static const Work works[] = {
        {"small", QStringLiteral("y=k*sin(x)"), 1},
        {"formula at the traced limit", Terms(MainWindow::maxTracedFormulaLength), 0},
        {"formula filling a file", Terms((MainWindow::maxStateFileSize - 256) / 2), 0},
        {"a million names", QStringLiteral("y=x"), millionNames},
    };
    for (const Work &work : works) {
        for (const bool recorded : {true, false}) {
            const std::string name =
                std::string("Pan/") + work.name + (recorded ? "/recorded" : "/not recorded");
            benchmark::RegisterBenchmark(name.c_str(), Pan, work, recorded)
                ->Unit(benchmark::kMillisecond);
        }
    }
    for (const Work &work : {works[2], works[3]}) {
        benchmark::RegisterBenchmark((std::string("PackAndUnpack/") + work.name).c_str(),
                                     PackAndUnpack, work)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("WriteTables/a million names/one call per field", WriteTables,
                                 true)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("WriteTables/a million names/WriteState", WriteTables, false)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
