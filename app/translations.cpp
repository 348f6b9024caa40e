#include "app/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace {

const char *const ownDirectory = ":/translations";

} // namespace

Translations::Translations(const QLocale &locale)
{
    if (locale.language() == QLocale::C)
        return;
    // A language the program has no texts for reads the window in English
    // rather than in Russian.
    if (own.load(locale, QStringLiteral("funcplot"), QStringLiteral("_"),
                 QLatin1String(ownDirectory)) ||
        own.load(QStringLiteral("funcplot_en"), QLatin1String(ownDirectory))) {
        QCoreApplication::installTranslator(&own);
    }
    // File dialogs and message buttons; Qt's English needs no file.
    if (qt.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qt);
}

Translations::~Translations()
{
    QCoreApplication::removeTranslator(&qt);
    QCoreApplication::removeTranslator(&own);
}
