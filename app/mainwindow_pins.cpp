#include "app/mainwindow.h"

#include "plot/pinactions.h"
#include "plot/stateextension.h"

#include <QJsonArray>

namespace {

const QString pinsKey = QStringLiteral("pins");
const QString followingKey = QStringLiteral("following");

} // namespace

void MainWindow::AddPinCommands()
{
    pinActions = new PinActions(*VisWnd);
    connect(pinActions, &PinActions::Refused, this,
            [this](const QString &message) { showProblem(tr("Закрепление кривой"), message); });
    connect(pinActions, &PinActions::Changed, this, &MainWindow::RecordWholeStep);
}

// Whatever the ten fields do not hold: the pins and, beside them, the
// ranges that follow the view. Empty without pins, so that such a save is
// the ten fields alone, byte for byte as before the block.
QJsonObject MainWindow::ExtensionContent() const
{
    QJsonObject content;
    if (VisWnd->pins.IsEmpty()) {
        return content;
    }
    content.insert(pinsKey, VisWnd->pins.ToJson());
    QStringList following = VisWnd->FollowingRangeFlags().values();
    following.sort();
    content.insert(followingKey, QJsonArray::fromStringList(following));
    return content;
}

// The pins of the bytes after the ten fields, none where there is no block;
// what could not be read is told, and the rest of the work loads.
QString MainWindow::ApplyExtension(QByteArrayView afterFields)
{
    using Outcome = StateExtension::Reading::Outcome;
    const StateExtension::Reading reading = StateExtension::Read(afterFields);
    if (reading.outcome == Outcome::Unreadable) {
        VisWnd->pins.Clear();
        VisWnd->PinsChanged();
        return tr("Закреплённые кривые прочитать не удалось; остальное состояние загружено.");
    }
    if (reading.content.contains(followingKey)) {
        ApplyFollowing(reading.content.value(followingKey).toArray());
    }
    const CurvePins::ReadResult read =
        VisWnd->pins.ReadJson(reading.content.value(pinsKey).toArray());
    VisWnd->PinsChanged();
    QStringList notes;
    if (read.skipped > 0) {
        notes << tr("Не удалось прочитать закреплённых кривых: %1.").arg(read.skipped);
    }
    if (reading.outcome == Outcome::Newer) {
        notes << tr("Файл записан более новой версией программы: прочитано то, что ей "
                    "известно, остальное пропущено.");
    }
    return notes.join(QLatin1Char('\n'));
}

// The flags a block names replace the window's.
void MainWindow::ApplyFollowing(const QJsonArray &names)
{
    const QSet<QString> before = VisWnd->FollowingRangeFlags();
    for (const QString &name : before)
        VisWnd->SetRangeFollowing(name, false);
    for (const QJsonValue &name : names) {
        if (name.isString())
            VisWnd->SetRangeFollowing(name.toString(), true);
    }
}
