/*
 * Tests how a parameter is swept over its range, played, paused and scrubbed with the mouse, on
 * simulated time. The sweep tests ask ParameterSweep and SweepSettings directly for values, bounds
 * and refusals. The play tests connect controls to a player from NewPlayer, move the shared clock
 * with Wait and then call Frame by hand, so the value a box must hold follows from the elapsed
 * seconds alone. Wait has to come before Frame, because a frame takes its value from the clock as
 * it then stands. The scrub tests send mouse events straight to a control's label.
 */
#include "widgets/controlsimple.h"
#include "widgets/parameterplayer.h"
#include "widgets/parametersweep.h"
#include "widgets/sweepsettingsdialog.h"
#include "widgets/valuescrub.h"

#include "testsupport.h"

#include <algorithm>

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <memory>

// Playing and scrubbing a parameter, on a clock that moves only when told.
class tst_ParameterPlay : public QObject
{
    Q_OBJECT

private slots:
    void init();
    // Qt Test runs a slot ending in _data first and then calls the slot of the same name once for
    // each row it added.
    void sweepValues_data();
    void sweepValues();
    void defaultBounds_data();
    void defaultBounds();
    void badSettings_data();
    void badSettings();
    void periodHeld_data();
    void periodHeld();
    void settingsPopupTellsProblem();
    void buttonBesideBox();
    void playSetsBoxesOncePerFrame();
    void pauseStopsTimer();
    void nextFrameCountsFromFrameStart_data();
    void nextFrameCountsFromFrameStart();
    void spaceToggles();
    void touchPauses_data();
    void touchPauses();
    void severalPlayTogether();
    void onceEndsAtUpperBound();
    void noFrameUntilPainted();
    void removedControlStops();
    void scrubSteps_data();
    void scrubSteps();

private:
    // The player's clock reads this object's now, so a player must not outlive the test object.
    std::unique_ptr<ParameterPlayer> NewPlayer();
    // Only moves the number the clock returns. No events are processed and no timer fires, so a
    // test calls Frame itself.
    void Wait(double seconds) { now += seconds; }
    // Simulated time in seconds, shared by the players of a test and set back by init.
    double now = 0;
};

namespace {

// Sends a whole left-button drag to the handle: a press, two moves and a release, at a constant
// height of 5. Events are delivered synchronously, so their effects can be checked as soon as this
// returns.
void Drag(QWidget &handle, int fromX, int toX, Qt::KeyboardModifiers modifiers)
{
    const QPointF from(fromX, 5);
    const QPointF to(toX, 5);
    // Global positions are mapped from the local ones, so a handler sees the same distance
    // whichever of the two it reads.
    QMouseEvent press(QEvent::MouseButtonPress, from, handle.mapToGlobal(from), Qt::LeftButton,
                      Qt::LeftButton, modifiers);
    QApplication::sendEvent(&handle, &press);
    // Two moves: the steps of a drag add up.
    const QPointF half((fromX + toX) / 2.0, 5);
    for (const QPointF &at : {half, to}) {
        // As in a real move, no button caused the event, while the left one is reported as held.
        QMouseEvent move(QEvent::MouseMove, at, handle.mapToGlobal(at), Qt::NoButton,
                         Qt::LeftButton, modifiers);
        QApplication::sendEvent(&handle, &move);
    }
    // On release the left button is the cause and is no longer among those held.
    QMouseEvent release(QEvent::MouseButtonRelease, to, handle.mapToGlobal(to), Qt::LeftButton,
                        Qt::NoButton, modifiers);
    QApplication::sendEvent(&handle, &release);
}

} // namespace

// Qt Test calls this before every test function and every data row, so each starts at time 0
// whatever the one before added.
void tst_ParameterPlay::init()
{
    now = 0;
}

std::unique_ptr<ParameterPlayer> tst_ParameterPlay::NewPlayer()
{
    auto player = std::make_unique<ParameterPlayer>();
    // Read anew at each call, so a Wait made after the player was built still counts.
    player->clock = [this] { return now; };
    // Answers false without opening a dialog, so no test can hang on a window waiting for input.
    player->askSettings = [](QWidget *, const QString &, SweepSettings &) { return false; };
    return player;
}

// Rows use the default sweep, -10 to 10 with a period of 4 s. Bounce covers the range twice in a
// period, 40 units in 4 s or 10 per second; loop and once cover it one time, 5 per second.
void tst_ParameterPlay::sweepValues_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<double>("value");

    // Modes pass through the table as int and are cast back in sweepValues.
    const int bounce = int(SweepMode::Bounce);
    const int loop = int(SweepMode::Loop);
    const int once = int(SweepMode::Once);
    QTest::newRow("bounce from the lower bound") << bounce << -10.0 << 0.0 << -10.0;
    QTest::newRow("bounce at 1 s is halfway up") << bounce << -10.0 << 1.0 << 0.0;
    QTest::newRow("bounce at 2 s is at the top") << bounce << -10.0 << 2.0 << 10.0;
    QTest::newRow("bounce then turns") << bounce << -10.0 << 2.5 << 5.0;
    QTest::newRow("bounce back at the bottom at 4 s") << bounce << -10.0 << 4.0 << -10.0;
    QTest::newRow("bounce from 5 first rises") << bounce << 5.0 << 0.25 << 7.5;
    // Rises from 5 to 10 in 0.5 s, then falls 5 in the other 0.5 s, ending at 5 again.
    QTest::newRow("bounce from 5 turns at the top") << bounce << 5.0 << 1.0 << 5.0;
    QTest::newRow("bounce from the top goes down") << bounce << 10.0 << 0.5 << 5.0;
    QTest::newRow("loop at 2 s is halfway") << loop << -10.0 << 2.0 << 0.0;
    // 5 s at 5 per second is 25 units; 20 of them complete the range and the remaining 5 lead from
    // -10 to -5.
    QTest::newRow("loop starts again from the bottom") << loop << -10.0 << 5.0 << -5.0;
    QTest::newRow("once stops at the top") << once << 0.0 << 100.0 << 10.0;
    // Starting at the top would leave nothing to play, so the sweep begins at -10 and is at -5
    // after 1 s.
    QTest::newRow("once from the top starts at the bottom") << once << 10.0 << 1.0 << -5.0;
    // A negative time is held at the start value and does not run the sweep backwards.
    QTest::newRow("before the start is the start") << bounce << 3.0 << -1.0 << 3.0;
}

void tst_ParameterPlay::sweepValues()
{
    QFETCH(int, mode);
    QFETCH(double, start);
    QFETCH(double, seconds);
    QFETCH(double, value);

    SweepSettings settings;
    settings.mode = SweepMode(mode);
    const ParameterSweep sweep(settings, start);
    // On failure the value is printed with 17 significant digits, enough to tell any two doubles
    // apart.
    QVERIFY2(Near(sweep.ValueAt(seconds), value, 1e-12),
             qPrintable(QString::number(sweep.ValueAt(seconds), 'g', 17)));
}

// A value within -10 to 10, edges included, gets that range. One outside gets the range between 0
// and twice itself: 50 gives 0 to 100, -12 gives -24 to 0, so the value sits in the middle.
void tst_ParameterPlay::defaultBounds_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("lower");
    QTest::addColumn<double>("upper");

    QTest::newRow("inside") << 3.0 << -10.0 << 10.0;
    QTest::newRow("at the edge") << 10.0 << -10.0 << 10.0;
    QTest::newRow("above") << 50.0 << 0.0 << 100.0;
    QTest::newRow("below") << -12.0 << -24.0 << 0.0;
}

void tst_ParameterPlay::defaultBounds()
{
    QFETCH(double, value);
    QFETCH(double, lower);
    QFETCH(double, upper);

    const SweepSettings settings = SweepSettings::For(value);
    QCOMPARE(settings.lower, lower);
    QCOMPARE(settings.upper, upper);
    QCOMPARE(settings.period, 4.0);
    QCOMPARE(settings.mode, SweepMode::Bounce);
}

void tst_ParameterPlay::badSettings_data()
{
    QTest::addColumn<double>("lower");
    QTest::addColumn<double>("upper");
    QTest::addColumn<QString>("says");

    // The third column is a fragment of the expected message, so the rest of the wording may
    // change without breaking the test.
    QTest::newRow("equal") << 2.0 << 2.0 << "равны";
    QTest::newRow("reversed") << 3.0 << -3.0 << "больше верхней";
    QTest::newRow("huge") << -1e300 << 1e300 << "между";
    QTest::newRow("infinite") << 0.0 << infinity << "между";
    QTest::newRow("not a number") << notANumber << 1.0 << "между";
}

// Refused with a reason, and a playing parameter keeps its settings.
void tst_ParameterPlay::badSettings()
{
    QFETCH(double, lower);
    QFETCH(double, upper);
    QFETCH(QString, says);

    SweepSettings settings;
    settings.lower = lower;
    settings.upper = upper;
    QVERIFY2(settings.Problem().contains(says), qPrintable(settings.Problem()));

    ControlSimple control(nullptr, QStringLiteral("k"), 0);
    auto player = NewPlayer();
    player->Add(&control);
    // SetSettings returns the problem as text, and an empty string when it accepts. After a
    // refusal the bounds are still the -10 to 10 that a control starting at 0 was given.
    QVERIFY(player->SetSettings(QStringLiteral("k"), settings).contains(says));
    QCOMPARE(player->Settings(QStringLiteral("k")).lower, -10.0);
    QCOMPARE(player->Settings(QStringLiteral("k")).upper, 10.0);
}

void tst_ParameterPlay::periodHeld_data()
{
    QTest::addColumn<double>("period");
    QTest::addColumn<double>("held");

    QTest::newRow("zero") << 0.0 << SweepSettings::minPeriod;
    QTest::newRow("negative") << -4.0 << SweepSettings::minPeriod;
    QTest::newRow("1e9 s") << 1e9 << SweepSettings::maxPeriod;
    // NaN is neither too small nor too large, so it falls back to the default 4 s and not to a
    // limit.
    QTest::newRow("not a number") << notANumber << 4.0;
    QTest::newRow("kept") << 7.5 << 7.5;
}

// A period of 0 would move infinitely fast, one of 1e9 s not at all.
void tst_ParameterPlay::periodHeld()
{
    QFETCH(double, period);
    QFETCH(double, held);

    SweepSettings settings;
    settings.period = period;
    const ParameterSweep sweep(settings, -10);
    // The sweep corrects the period in its own copy of the settings; a bad period is adjusted,
    // unlike bad bounds, which are refused.
    QCOMPARE(sweep.Settings().period, held);
    const double value = sweep.ValueAt(0.05);
    QVERIFY(std::isfinite(value));
    QVERIFY(value >= -10 && value <= 10);
}

void tst_ParameterPlay::settingsPopupTellsProblem()
{
    SweepSettingsDialog dialog(nullptr, QStringLiteral("k"), SweepSettings());
    QVERIFY(dialog.CanAccept());
    QVERIFY(dialog.Message().isEmpty());
    // Only the upper box changes, which makes both bounds -10.
    dialog.upperBox->setValue(-10);
    QVERIFY(!dialog.CanAccept());
    QVERIFY(dialog.Message().contains(QStringLiteral("равны")));
    // Now the lower bound is 5 and the upper still -10, so the problem turns from equal to
    // reversed.
    dialog.lowerBox->setValue(5);
    QVERIFY(!dialog.CanAccept());
    QVERIFY(dialog.Message().contains(QStringLiteral("больше верхней")));
    dialog.upperBox->setValue(20);
    // A period of 0 does not block accepting; Chosen reports the shortest allowed period instead.
    dialog.periodBox->setValue(0);
    dialog.modeBox->setCurrentIndex(dialog.modeBox->findData(int(SweepMode::Loop)));
    QVERIFY(dialog.CanAccept());
    const SweepSettings chosen = dialog.Chosen();
    QCOMPARE(chosen.lower, 5.0);
    QCOMPARE(chosen.upper, 20.0);
    QCOMPARE(chosen.period, SweepSettings::minPeriod);
    QCOMPARE(chosen.mode, SweepMode::Loop);
}

void tst_ParameterPlay::buttonBesideBox()
{
    ControlSimple control(nullptr, QStringLiteral("k"), 0);
    // The button is found by its object name, play_ followed by the parameter's name.
    QToolButton *button = control.findChild<QToolButton *>(QStringLiteral("play_k"));
    QVERIFY(button);
    QCOMPARE(control.horizontalLayout->indexOf(button),
             control.horizontalLayout->indexOf(control.spinbox) + 1);
    QCOMPARE(button->text(), QStringLiteral("▶"));
    QVERIFY(!button->toolTip().isEmpty());

    auto player = NewPlayer();
    player->Add(&control);
    button->click();
    QVERIFY(player->IsPlaying(QStringLiteral("k")));
    QCOMPARE(button->text(), QStringLiteral("⏸"));
    button->click();
    QVERIFY(!player->IsPlaying(QStringLiteral("k")));
    QCOMPARE(button->text(), QStringLiteral("▶"));
}

// Each frame takes the value of its time, whichever frames came before; the
// boxes change without a word of their own, the frame is told once.
void tst_ParameterPlay::playSetsBoxesOncePerFrame()
{
    ControlSimple control(nullptr, QStringLiteral("k"), -10);
    auto player = NewPlayer();
    player->Add(&control);
    QSignalSpy frames(player.get(), &ParameterPlayer::FrameSet);
    // Setting a box during play must not emit valueChanged: with several parameters playing,
    // listeners would otherwise hear of a frame only partly set.
    QSignalSpy boxChanges(control.spinbox, &QDoubleSpinBox::valueChanged);

    player->Play(QStringLiteral("k"));
    QVERIFY(player->FrameTimer().isActive());
    // In milliseconds, so at most about 60 frames a second.
    QVERIFY(player->FrameInterval() >= 16);
    Wait(1);
    player->Frame();
    QCOMPARE(control.spinbox->ExactValue(), 0.0);
    Wait(1);
    player->Frame();
    QCOMPARE(control.spinbox->ExactValue(), 10.0);
    // A frame late by a second skips what it missed.
    Wait(1.5);
    // 3.5 s after the start: the top was reached at 2 s, and 1.5 s down at 10 per second gives -5.
    player->Frame();
    QCOMPARE(control.spinbox->ExactValue(), -5.0);
    QCOMPARE(frames.size(), 3);
    QCOMPARE(boxChanges.size(), 0);
    QVERIFY(player->FrameTimer().isActive());
}

void tst_ParameterPlay::nextFrameCountsFromFrameStart_data()
{
    QTest::addColumn<int>("frameMs");
    QTest::newRow("instant") << 0;
    QTest::newRow("half an interval") << 8;
    QTest::newRow("longer than an interval") << 40;
}

// The time a frame takes to paint comes off the wait for the next one, so
// that frames keep the screen's rate; a slow one is followed at once.
void tst_ParameterPlay::nextFrameCountsFromFrameStart()
{
    QFETCH(int, frameMs);
    ControlSimple control(nullptr, QStringLiteral("k"), -10);
    auto player = NewPlayer();
    player->Add(&control);
    // Moves the clock while FrameSet is being handled, as a paint taking frameMs would.
    connect(player.get(), &ParameterPlayer::FrameSet, this,
            [this, frameMs] { Wait(frameMs / 1000.0); });
    player->Play(QStringLiteral("k"));
    Wait(0.1);
    player->Frame();
    QVERIFY(player->FrameTimer().isActive());
    // With an interval of 16 ms, a paint of 8 ms leaves a wait of 8, and one of 40 leaves 0, never
    // a negative wait.
    QCOMPARE(player->FrameTimer().interval(), std::max(0, player->FrameInterval() - frameMs));
}

void tst_ParameterPlay::pauseStopsTimer()
{
    ControlSimple control(nullptr, QStringLiteral("k"), 0);
    auto player = NewPlayer();
    player->Add(&control);
    QSignalSpy ended(player.get(), &ParameterPlayer::PlayEnded);
    QVERIFY(!player->FrameTimer().isActive());
    player->Play(QStringLiteral("k"));
    Wait(0.5);
    player->Frame();
    player->Pause(QStringLiteral("k"));
    QVERIFY(!player->FrameTimer().isActive());
    QCOMPARE(ended.size(), 1);
    const double paused = control.spinbox->ExactValue();
    // From 0, half a second at 10 per second.
    QCOMPARE(paused, 5.0);
    Wait(1);
    // A frame arriving after the pause must neither move the box nor start the timer again.
    player->Frame();
    QCOMPARE(control.spinbox->ExactValue(), paused);
    QVERIFY(!player->FrameTimer().isActive());
}

void tst_ParameterPlay::spaceToggles()
{
    ControlSimple control(nullptr, QStringLiteral("k"), 1.5);
    auto player = NewPlayer();
    player->Add(&control);
    auto *entry = control.spinbox->findChild<QLineEdit *>();
    QVERIFY(entry);
    // textEdited is emitted for typed text but not for text set by code, so it shows whether the
    // space reached the entry.
    QSignalSpy typed(entry, &QLineEdit::textEdited);
    QTest::keyClick(control.spinbox, Qt::Key_Space);
    QVERIFY(player->IsPlaying(QStringLiteral("k")));
    QTest::keyClick(control.spinbox, Qt::Key_Space);
    QVERIFY(!player->IsPlaying(QStringLiteral("k")));
    // The space went to the play, not into the box.
    QCOMPARE(typed.size(), 0);
    QCOMPARE(control.spinbox->ExactValue(), 1.5);
    QCOMPARE(control.spinbox->text(), QLocale().toString(1.5, 'f', 5));
}

void tst_ParameterPlay::touchPauses_data()
{
    QTest::addColumn<QString>("touch");

    QTest::newRow("typing") << "typing";
    QTest::newRow("arrow key") << "arrow key";
    QTest::newRow("wheel") << "wheel";
    QTest::newRow("scrub") << "scrub";
}

void tst_ParameterPlay::touchPauses()
{
    QFETCH(QString, touch);

    ControlSimple control(nullptr, QStringLiteral("k"), 0);
    control.show();
    auto player = NewPlayer();
    player->Add(&control);
    player->Play(QStringLiteral("k"));
    if (touch == "typing") {
        QTest::keyClick(control.spinbox, Qt::Key_3);
    } else if (touch == "arrow key") {
        QTest::keyClick(control.spinbox, Qt::Key_Up);
    } else if (touch == "wheel") {
        const QPointF at(5, 5);
        // An angle delta of 120 is one notch of an ordinary wheel.
        QWheelEvent wheel(at, control.spinbox->mapToGlobal(at), QPoint(), QPoint(0, 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(control.spinbox, &wheel);
    } else {
        Drag(*control.label, 10, 20, Qt::NoModifier);
    }
    QVERIFY(!player->IsPlaying(QStringLiteral("k")));
    QVERIFY(!player->FrameTimer().isActive());
    // Tab only moves on.
    player->Play(QStringLiteral("k"));
    QTest::keyClick(control.spinbox, Qt::Key_Tab);
    QVERIFY(player->IsPlaying(QStringLiteral("k")));
}

void tst_ParameterPlay::severalPlayTogether()
{
    ControlSimple a(nullptr, QStringLiteral("a"), -10);
    ControlSimple b(nullptr, QStringLiteral("b"), 0);
    auto player = NewPlayer();
    player->Add(&a);
    player->Add(&b);
    SweepSettings slow;
    // Loop covers 20 units in 8 s, 2.5 per second, so b goes from 0 to 5 in the 2 s that take a
    // from -10 to 10.
    slow.period = 8;
    slow.mode = SweepMode::Loop;
    QVERIFY(player->SetSettings(QStringLiteral("b"), slow).isEmpty());
    player->Play(QStringLiteral("a"));
    player->Play(QStringLiteral("b"));
    QCOMPARE(player->LongestPeriod(), 8.0);
    Wait(2);
    player->Frame();
    QCOMPARE(a.spinbox->ExactValue(), 10.0);
    QCOMPARE(b.spinbox->ExactValue(), 5.0);
    player->Pause(QStringLiteral("a"));
    // The timer is shared and has to run on while b still plays.
    QVERIFY(player->FrameTimer().isActive());
    QCOMPARE(player->PlayingNames(), QStringList{QStringLiteral("b")});
}

void tst_ParameterPlay::onceEndsAtUpperBound()
{
    ControlSimple control(nullptr, QStringLiteral("k"), 0);
    auto player = NewPlayer();
    player->Add(&control);
    SweepSettings once;
    once.mode = SweepMode::Once;
    QVERIFY(player->SetSettings(QStringLiteral("k"), once).isEmpty());
    player->Play(QStringLiteral("k"));
    // The top is reached after 2 s; this frame comes long after, yet must set exactly the upper
    // bound before it ends the play.
    Wait(10);
    player->Frame();
    QCOMPARE(control.spinbox->ExactValue(), 10.0);
    QVERIFY(!player->IsPlaying(QStringLiteral("k")));
    QVERIFY(!player->FrameTimer().isActive());
    QCOMPARE(control.play->text(), QStringLiteral("▶"));
}

// A frame still being painted holds the next one back; the one after takes
// the value of its own time.
void tst_ParameterPlay::noFrameUntilPainted()
{
    ControlSimple control(nullptr, QStringLiteral("k"), -10);
    auto player = NewPlayer();
    bool painted = false;
    player->framePainted = [&painted] { return painted; };
    player->Add(&control);
    QSignalSpy frames(player.get(), &ParameterPlayer::FrameSet);
    player->Play(QStringLiteral("k"));
    Wait(1);
    player->Frame();
    QCOMPARE(frames.size(), 0);
    QCOMPARE(control.spinbox->ExactValue(), -10.0);
    // The timer stays active although the frame was held back; otherwise nothing would try again
    // and the play would stall.
    QVERIFY(player->FrameTimer().isActive());
    painted = true;
    Wait(1);
    player->Frame();
    QCOMPARE(frames.size(), 1);
    // The value for 2 s. The 0 that belonged to the held frame at 1 s is skipped, not caught up
    // on.
    QCOMPARE(control.spinbox->ExactValue(), 10.0);
}

void tst_ParameterPlay::removedControlStops()
{
    auto player = NewPlayer();
    // On the heap, so that the test can delete it in the middle of playing.
    auto *control = new ControlSimple(nullptr, QStringLiteral("k"), 0);
    player->Add(control);
    player->Play(QStringLiteral("k"));
    QSignalSpy frames(player.get(), &ParameterPlayer::FrameSet);
    delete control;
    QVERIFY(!player->IsPlaying(QStringLiteral("k")));
    QVERIFY(!player->FrameTimer().isActive());
    Wait(1);
    player->Frame();
    QCOMPARE(frames.size(), 0);

    // A new control of the name plays from its own value, with the settings kept.
    SweepSettings loop;
    loop.mode = SweepMode::Loop;
    // No control named k exists at this point; the settings are kept by name and apply once one is
    // added.
    player->SetSettings(QStringLiteral("k"), loop);
    ControlSimple again(nullptr, QStringLiteral("k"), 0);
    player->Add(&again);
    QCOMPARE(player->Settings(QStringLiteral("k")).mode, SweepMode::Loop);
    QTest::keyClick(again.spinbox, Qt::Key_Space);
    QVERIFY(player->IsPlaying(QStringLiteral("k")));
}

void tst_ParameterPlay::scrubSteps_data()
{
    QTest::addColumn<int>("pixels");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<double>("value");

    QTest::newRow("50 px right") << 50 << int(Qt::NoModifier) << 5.0;
    QTest::newRow("30 px left") << -30 << int(Qt::NoModifier) << -3.0;
    QTest::newRow("Shift a tenth") << 50 << int(Qt::ShiftModifier) << 0.5;
    // 50 px of 0.1 times ten. The result exceeds the default sweep's upper bound of 10, which does
    // not limit scrubbing.
    QTest::newRow("Ctrl ten") << 50 << int(Qt::ControlModifier) << 50.0;
}

// One single step (0.1) per pixel, from 0.
void tst_ParameterPlay::scrubSteps()
{
    QFETCH(int, pixels);
    QFETCH(int, modifiers);
    QFETCH(double, value);

    ControlSimple control(nullptr, QStringLiteral("k"), 0);
    QCOMPARE(control.label->cursor().shape(), Qt::SizeHorCursor);
    QSignalSpy changes(control.spinbox, &QDoubleSpinBox::valueChanged);
    Drag(*control.label, 100, 100 + pixels, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(control.spinbox->ExactValue(), value);
    // One change for each of the two moves; the press and the release add none.
    QCOMPARE(changes.size(), 2);
    QCOMPARE(control.label->cursor().shape(), Qt::SizeHorCursor);
}

// Supplies main with the QApplication that widgets need. The moc file is included below because a
// class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(tst_ParameterPlay)
#include "tst_parameterplay.moc"
