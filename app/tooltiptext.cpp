#include "app/tooltiptext.h"

#include <QFontMetrics>
#include <QToolTip>

QString ReadableToolTip(const QString &plain)
{
    const QFontMetrics metrics(QToolTip::font());
    bool wide = false;
    for (const QString &line : plain.split(u'\n'))
        wide = wide || metrics.horizontalAdvance(line) > readableToolTipWidth;
    if (!wide)
        return plain;
    QString html = plain.toHtmlEscaped();
    html.replace(u'\n', QStringLiteral("<br>"));
    // A table of a fixed width is the one box rich text wraps at a width.
    return QStringLiteral("<table width=\"%1\"><tr><td>%2</td></tr></table>")
        .arg(readableToolTipWidth)
        .arg(html);
}
