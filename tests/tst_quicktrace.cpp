/*
 * Tests the rule that lets a trace job run at once: Record keeps a job with its time and results,
 * Allows compares a new job against it, and Forget drops it. JobOf and TracedWith build the
 * inputs, filling in the parts the rows vary. A row records one job and then asks about a fixed
 * one.
 */
#include "plot/quicktrace.h"

#include <QTest>

namespace {

TraceJob JobOf(const QString &formula, int resolution, double k)
{
    TraceJob job;
    CurveRequest request;
    request.formula = formula;
    // The parameter goes into the inputs alone, so jobs that differ in k share formula, range and
    // resolution.
    request.inputs[QStringLiteral("k")] = k;
    request.used = LetterX;
    request.assigned = LetterY;
    request.start = -10;
    request.end = 10;
    request.resolution = resolution;
    job.curves.push_back(request);
    return job;
}

std::vector<TracedCurve> TracedWith(long long evaluations)
{
    std::vector<TracedCurve> traced(1);
    traced.front().trace.evaluations = evaluations;
    return traced;
}

} // namespace

class tst_QuickTrace : public QObject
{
    Q_OBJECT

private slots:
    void decidesByTheLastJobOfTheSameCurves_data();
    void decidesByTheLastJobOfTheSameCurves();
    void neverBeforeAMeasure();
};

void tst_QuickTrace::decidesByTheLastJobOfTheSameCurves_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<int>("resolution");
    QTest::addColumn<long long>("nanoseconds");
    QTest::addColumn<long long>("evaluations");
    QTest::addColumn<bool>("here");

    const long long bound = QuickTrace::costBound;
    const long long many = QuickTrace::evaluationBound;
    QTest::newRow("quick, another parameter")
        << "y=k*sin(x)" << 10000 << bound / 4 << 10001LL << true;
    QTest::newRow("at the bound") << "y=k*sin(x)" << 10000 << bound << 10001LL << true;
    QTest::newRow("slow") << "y=k*sin(x)" << 10000 << bound + 1 << 10001LL << false;
    // The time is well within its bound, so only the evaluation count can refuse this job.
    QTest::newRow("too many evaluations")
        << "y=k*sin(x)" << 10000 << bound / 4 << many + 1 << false;
    QTest::newRow("another formula") << "y=k*cos(x)" << 10000 << bound / 4 << 10001LL << false;
    QTest::newRow("another sample count") << "y=k*sin(x)" << 100 << bound / 4 << 101LL << false;
}

// A job runs here only when the last of the same curves, at any parameter,
// was quick and took few evaluations; a slow one goes to the worker.
void tst_QuickTrace::decidesByTheLastJobOfTheSameCurves()
{
    QFETCH(QString, formula);
    QFETCH(int, resolution);
    QFETCH(long long, nanoseconds);
    QFETCH(long long, evaluations);
    QFETCH(bool, here);

    QuickTrace quick;
    quick.Record(JobOf(formula, resolution, 1), nanoseconds, TracedWith(evaluations));
    // The job asked about is the same for each row, with k = 2 against the recorded 1. A row's
    // formula and resolution shape only the record, so a row that changes either one asks about
    // other curves.
    QCOMPARE(quick.Allows(JobOf("y=k*sin(x)", 10000, 2)), here);
    quick.Forget();
    QVERIFY(!quick.Allows(JobOf("y=k*sin(x)", 10000, 2)));
}

void tst_QuickTrace::neverBeforeAMeasure()
{
    const QuickTrace quick;
    QVERIFY(!quick.Allows(JobOf("y=k*sin(x)", 10000, 2)));
}

QTEST_GUILESS_MAIN(tst_QuickTrace)
#include "tst_quicktrace.moc"
