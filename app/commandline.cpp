#include "app/commandline.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace {

// The usual exit code of a command given wrong arguments.
constexpr int usageError = 2;

} // namespace

CommandLine ReadCommandLine(const QStringList &arguments)
{
    QCoreApplication::setApplicationName(QStringLiteral("funcplot"));
    QCoreApplication::setApplicationVersion(QStringLiteral(FUNCPLOT_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Plots the curve of a small formula program."));
    // Qt's own help option would offer --help-all with options of the
    // application object, which does not exist yet.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Displays this help."));
    parser.addOption(help);
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("State file to open after start-up."),
                                 QStringLiteral("[FILE]"));

    // Without an application object the parser cannot name the program.
    const QString usage =
        parser.helpText().replace(QLatin1String("<executable_name>"), QLatin1String("funcplot"));
    CommandLine result;
    const auto fail = [&](const QString &why) {
        result.finished = true;
        result.exitCode = usageError;
        result.errors = QStringLiteral("funcplot: %1\n\n%2").arg(why, usage);
        return result;
    };
    if (!parser.parse(arguments))
        return fail(parser.errorText());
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
    if (files.size() > 1)
        return fail(QStringLiteral("one state file at most, got %1").arg(files.size()));
    if (!files.isEmpty())
        result.file = files.first();
    return result;
}
