#include "app/mainwindow.h"

#include "plot/functionvis.h"
#include "widgets/controlrange.h"

#include <QToolButton>

// A range of a graph's axis gets the toggle; while the range follows the
// view, its boxes show what the view shows.
void MainWindow::FollowViewIn(ControlRange *control, const QString &name)
{
    if (!VisWnd->RangeCanFollow(name))
        return;
    control->AddFollowToggle();
    ShowFollowedRange(control, name);
    // An edit of either box fixes the range at what the boxes then hold.
    const auto fix = [this, control, name] {
        if (!VisWnd->RangeFollows(name))
            return;
        VisWnd->SetRangeFollowing(name, false);
        control->ShowFollowing(false);
    };
    connect(control->spinbox_min, &QDoubleSpinBox::valueChanged, control, fix);
    connect(control->spinbox_max, &QDoubleSpinBox::valueChanged, control, fix);
    connect(control->followToggle, &QToolButton::toggled, control, [this, control, name](bool on) {
        VisWnd->SetRangeFollowing(name, on);
        ShowFollowedRange(control, name);
        ControlsChange();
    });
}

void MainWindow::ShowFollowedRange(ControlRange *control, const QString &name)
{
    const bool following = VisWnd->RangeFollows(name);
    control->ShowFollowing(following);
    if (following) {
        const RangeEnds extent = VisWnd->ExtentOfAxis(name);
        control->ShowExtent(extent.low, extent.high);
    }
}

void MainWindow::ShowFollowedExtents()
{
    for (auto it = rangeControls.cbegin(); it != rangeControls.cend(); ++it) {
        if (VisWnd->RangeFollows(it.key()))
            ShowFollowedRange(it.value(), it.key());
    }
}
