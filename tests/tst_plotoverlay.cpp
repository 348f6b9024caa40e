/*
 * Tests what passes between the plot view and an overlay set on it: a screen paint hands the
 * overlay a frame with the view's transform, its curves and an evaluator, and what the overlay
 * paints shows in the picture. BarePlot makes a shown view with a known parabola, and
 * RecordingOverlay keeps what the frame held so that it can be compared after the paint. A test
 * sets the overlay, forces a paint and then reads the recorded fields. Two further tests cover a
 * view without an overlay and one whose overlay was deleted.
 */
#include "plot/functionvis.h"
#include "plot/plotframe.h"
#include "plot/plotoverlay.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>

#include <cmath>

namespace {

// Records what each screen paint hands over and marks the plot's corner.
class RecordingOverlay : public PlotOverlay
{
public:
    using PlotOverlay::PlotOverlay;

    void PaintOver(QPainter &painter, const PlotFrame &frame) override
    {
        ++paints;
        transform = frame.transform;
        curves = frame.curves.size();
        // A paint with an invalid formula hands over no curves, and front() of an empty list is
        // undefined, so the pointer falls back to null.
        trace = curves > 0 ? frame.curves.front().trace : nullptr;
        if (frame.evaluate) {
            evaluated = frame.evaluate(parameter);
        }
        painter.fillRect(QRectF(frame.transform.left, frame.transform.top, 4, 4), Qt::red);
    }

    int paints = 0;
    ViewTransform transform;
    std::size_t curves = 0;
    const CurveTrace *trace = nullptr;
    double parameter = 2;
    // NaN matches no expected point, so a paint that never evaluated fails the comparison.
    QPointF evaluated{std::nan(""), std::nan("")};
};

// A shown bare plot view, as the plot layer alone makes it, drawing
// y = x * x for x from -3 to 3.
struct BarePlot
{
    FunctionVis view;

    BarePlot()
    {
        view.resize(320, 240);
        view.show();
        if (!QTest::qWaitForWindowExposed(&view)) {
            qFatal("the plot view was never exposed");
        }
        if (view.parser.Parse(QStringLiteral("y=x*x"), view.inputValues, view.resultValues) != 0) {
            qFatal("the formula does not parse");
        }
        UsedMask used = LetterX;
        AssignedMask assigned = LetterY;
        if (!view.ValidatePlotMode(used, assigned)) {
            qFatal("the formula has no plot mode");
        }
        view.rangeMin[QStringLiteral("x")] = -3;
        view.rangeMax[QStringLiteral("x")] = 3;
        view.resolution = 100;
        // Lower x and y come first, then upper x and y. With y up to 1 the parabola shows only for
        // |x| up to 1, away from the corner at x = -5 that the overlay marks.
        view.SetViewRange(-5, -10, 5, 1);
    }

    void Mouse(QEvent::Type type, const QPointF &at, Qt::MouseButton button, Qt::MouseButtons held)
    {
        QMouseEvent event(type, at, view.mapToGlobal(at), button, held, Qt::NoModifier);
        // sendEvent delivers before it returns, so the view has handled the event when the test
        // goes on.
        QApplication::sendEvent(&view, &event);
    }
};

bool SameView(const ViewTransform &a, const ViewTransform &b)
{
    // Compared exactly: an untouched view keeps the same values, and a tolerance would hide a
    // small shift.
    return a.horizontal.scale == b.horizontal.scale && a.horizontal.offset == b.horizontal.offset &&
           a.vertical.scale == b.vertical.scale && a.vertical.offset == b.vertical.offset;
}

} // namespace

class tst_PlotOverlay : public QObject
{
    Q_OBJECT

private slots:
    void bareViewIgnoresTheMouse();
    void overlayDrawsOverEveryScreenPaint();
    void overlayEvaluatesTheShownCurve();
    void destroyedOverlayIsForgotten();
};

// Without an overlay installed, a drag and E leave the view where it was.
void tst_PlotOverlay::bareViewIgnoresTheMouse()
{
    BarePlot plot;
    QVERIFY(plot.view.findChildren<PlotOverlay *>().isEmpty());
    const ViewTransform before = plot.view.Transform();
    plot.Mouse(QEvent::MouseButtonPress, QPointF(100, 100), Qt::LeftButton, Qt::LeftButton);
    plot.Mouse(QEvent::MouseMove, QPointF(160, 130), Qt::NoButton, Qt::LeftButton);
    plot.Mouse(QEvent::MouseButtonRelease, QPointF(160, 130), Qt::LeftButton, Qt::NoButton);
    QTest::keyClick(&plot.view, Qt::Key_E);
    QVERIFY(SameView(plot.view.Transform(), before));
    QVERIFY(!plot.view.hasMouseTracking());
}

void tst_PlotOverlay::overlayDrawsOverEveryScreenPaint()
{
    BarePlot plot;
    auto *overlay = new RecordingOverlay(&plot.view);
    plot.view.SetOverlay(overlay);
    // repaint() paints before it returns, so the count can be read at once; update() would wait
    // for the event loop.
    plot.view.repaint();
    QCOMPARE(overlay->paints, 1);
    QCOMPARE(overlay->curves, std::size_t(1));
    QCOMPARE(overlay->trace, &plot.view.LastTrace());
    QVERIFY(SameView(overlay->transform, plot.view.Transform()));
    const QImage screen = plot.view.grab().toImage();
    const QPoint corner(qRound(plot.view.plotLeft) + 1, qRound(plot.view.plotTop) + 1);
    QCOMPARE(screen.pixelColor(corner), QColor(Qt::red));

    plot.view.formulaValid = false;
    // The grab above painted through the overlay too, so the count is taken afresh.
    const int before = overlay->paints;
    plot.view.repaint();
    QCOMPARE(overlay->paints, before + 1);
    QCOMPARE(overlay->curves, std::size_t(0));
}

// The overlay refines on the view's formula; afterwards the tables hold
// what the last sample gave, as after a paint without it.
void tst_PlotOverlay::overlayEvaluatesTheShownCurve()
{
    BarePlot plot;
    auto *overlay = new RecordingOverlay(&plot.view);
    plot.view.SetOverlay(overlay);
    overlay->parameter = 1.5;
    plot.view.repaint();
    QCOMPARE(overlay->evaluated, QPointF(1.5, 2.25));
    // The range ends at 3, so the last sample leaves x = 3 and y = 9. The overlay's own evaluation
    // must not leave 1.5 and 2.25 behind.
    QCOMPARE(plot.view.inputValues.value(QStringLiteral("x")), 3.0);
    QCOMPARE(plot.view.resultValues.value(QStringLiteral("y")), 9.0);
}

void tst_PlotOverlay::destroyedOverlayIsForgotten()
{
    BarePlot plot;
    auto *overlay = new RecordingOverlay(&plot.view);
    plot.view.SetOverlay(overlay);
    // The view has to drop its pointer here, or the next repaint would call into a deleted object.
    delete overlay;
    plot.view.repaint();
    QVERIFY(plot.view.grab().toImage().pixelColor(
                qRound(plot.view.plotLeft) + 1, qRound(plot.view.plotTop) + 1) != QColor(Qt::red));
}

QTEST_MAIN(tst_PlotOverlay)
#include "tst_plotoverlay.moc"
