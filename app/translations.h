#ifndef TRANSLATIONS_H
#define TRANSLATIONS_H

#include <QLocale>
#include <QTranslator>

// The program's own texts and Qt's, in the language of a locale, installed
// for as long as the object lives. The texts as written are the Russian
// window with the English status texts; the C locale keeps them so.
class Translations
{
public:
    explicit Translations(const QLocale &locale);
    ~Translations();
    Translations(const Translations &) = delete;
    Translations &operator=(const Translations &) = delete;

    bool HasOwn() const { return !own.isEmpty(); }
    bool HasQt() const { return !qt.isEmpty(); }

private:
    QTranslator own;
    QTranslator qt;
};

#endif // TRANSLATIONS_H
