/*
 * Turns the program's arguments into a CommandLine value and prints nothing itself: help, version
 * and usage errors come back as text with an exit code. FirstLook and PositionalArgumentBytes scan
 * the raw argv by hand, while ReadCommandLine runs Qt's parser over decoded arguments. Answer
 * feeds an early question back through ReadCommandLine, so both routes give the same text.
 */
#include "app/commandline.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstring>

namespace {

// The usual exit code of a command given wrong arguments.
constexpr int usageError = 2;

// The texts are translated in the command line's context.
struct Text
{
    Q_DECLARE_TR_FUNCTIONS(CommandLine)
};

bool IsEndOfOptions(const char *argument)
{
    return std::strcmp(argument, "--") == 0;
}

// A lone "-" is a name, as the parser reads it.
bool IsOption(const char *argument)
{
    return argument[0] == '-' && argument[1] != '\0';
}

// The usage names the program by its name rather than by the path it was
// started from (or by a placeholder without an application object).
QString NamedUsage(QString usage)
{
    const QStringList arguments = QCoreApplication::arguments();
    // Has to match what helpText() writes as the program's name, since the search below looks for
    // exactly this text.
    const QString started =
        arguments.isEmpty() ? QStringLiteral("<executable_name>") : arguments.constFirst();
    const qsizetype at = usage.indexOf(started);
    if (at >= 0)
        usage.replace(at, started.size(), QStringLiteral("funcplot"));
    return usage;
}

} // namespace

EarlyQuestion FirstLook(int argc, const char *const *argv)
{
    // Stops at "--", so in "funcplot -- --help" the last word is a file name and the answer is
    // None.
    for (int i = 1; i < argc && !IsEndOfOptions(argv[i]); ++i) {
        const char *const argument = argv[i];
        if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0)
            return EarlyQuestion::Help;
        if (std::strcmp(argument, "--version") == 0 || std::strcmp(argument, "-v") == 0)
            return EarlyQuestion::Version;
    }
    return EarlyQuestion::None;
}

QByteArray PositionalArgumentBytes(int argc, const char *const *argv, int position)
{
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const char *const argument = argv[i];
        if (!optionsEnded && IsEndOfOptions(argument)) {
            optionsEnded = true;
            continue;
        }
        // Skips the option's own word only, which holds as long as no option takes its value from
        // the next word.
        if (!optionsEnded && IsOption(argument))
            continue;
        // Counts down over the names: for "-v a b" and position 1, a lowers it to 0 and b is
        // returned.
        if (position-- == 0)
            return QByteArray(argument);
    }
    return QByteArray();
}

CommandLine ReadCommandLine(const QStringList &arguments)
{
    QCoreApplication::setApplicationName(QStringLiteral("funcplot"));
    QCoreApplication::setApplicationVersion(QStringLiteral(FUNCPLOT_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(Text::tr("Рисует кривую маленькой программы-формулы."));
    // Qt's own help option would offer --help-all, a list of options that
    // the application object has taken already.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  Text::tr("Показать эту справку."));
    parser.addOption(help);
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     Text::tr("Показать версию программы."));
    parser.addOption(version);
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 Text::tr("Файл состояния, который открыть после запуска."),
                                 QStringLiteral("[FILE]"));

    // Taken after the options and FILE are added, because helpText() lists only what the parser
    // knows by then.
    const QString usage = NamedUsage(parser.helpText());
    CommandLine result;
    const auto fail = [&](const QString &why) {
        result.finished = true;
        result.exitCode = usageError;
        // Both places are filled in one pass, so a "%2" in the parser's message, which may quote
        // the user's argument, stays as it is.
        result.errors = QStringLiteral("funcplot: %1\n\n%2").arg(why, usage);
        return result;
    };
    // parse() only reports a failure; process() would print and end the program itself.
    if (!parser.parse(arguments))
        return fail(parser.errorText());
    // Tested before version, so "-hv", which the parser splits into two options, gives the usage.
    if (parser.isSet(help)) {
        result.finished = true;
        result.output = usage;
        return result;
    }
    if (parser.isSet(version)) {
        result.finished = true;
        result.output = QStringLiteral("funcplot %1\n").arg(QStringLiteral(FUNCPLOT_VERSION));
        return result;
    }
    const QStringList files = parser.positionalArguments();
    // Comes after help and version, so "--help a b" still succeeds with exit code 0.
    if (files.size() > 1)
        return fail(Text::tr("не больше одного файла состояния, а дано %1").arg(files.size()));
    if (!files.isEmpty())
        result.file = files.first();
    return result;
}

CommandLine Answer(EarlyQuestion question)
{
    const QString program = QStringLiteral("funcplot");
    switch (question) {
    case EarlyQuestion::Help:
        // The name fills the first place, which parse() skips as the program's own.
        return ReadCommandLine({program, QStringLiteral("--help")});
    case EarlyQuestion::Version:
        return ReadCommandLine({program, QStringLiteral("--version")});
    case EarlyQuestion::None:
        break;
    }
    return CommandLine();
}
