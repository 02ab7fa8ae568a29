#include "app/CommandLine.h"

#include <QSet>

namespace Tandor {

namespace {

// The options QGuiApplication and QApplication take out of the command line, with one dash or two;
// those that take a value have it in the next argument or after "=".
const QSet<QString> &qtOptionsWithValue()
{
    static const QSet<QString> options{
        QStringLiteral("platform"),        QStringLiteral("platformpluginpath"),
        QStringLiteral("platformtheme"),   QStringLiteral("plugin"),
        QStringLiteral("qwindowgeometry"), QStringLiteral("qwindowicon"),
        QStringLiteral("qwindowtitle"),    QStringLiteral("session"),
        QStringLiteral("display"),         QStringLiteral("geometry"),
        QStringLiteral("style"),           QStringLiteral("stylesheet"),
        QStringLiteral("qmljsdebugger"),
    };
    return options;
}

const QSet<QString> &qtFlags()
{
    static const QSet<QString> flags{
        QStringLiteral("reverse"), QStringLiteral("widgetcount"), QStringLiteral("nograb"),
        QStringLiteral("dograb"),  QStringLiteral("sync"),
    };
    return flags;
}

// How many arguments the Qt option at args[i] takes up (itself included); 0 when it is none.
int qtOptionLength(const QStringList &args, qsizetype i)
{
    QString name = args[i].mid(args[i].startsWith(QLatin1String("--")) ? 2 : 1);
    if (qtFlags().contains(name))
        return 1;
    const qsizetype equals = name.indexOf(QLatin1Char('='));
    if (equals > 0)
        return qtOptionsWithValue().contains(name.left(equals)) ? 1 : 0;
    if (!qtOptionsWithValue().contains(name))
        return 0;
    return i + 1 < args.size() ? 2 : 0;
}

} // namespace

CommandLine CommandLine::parse(const QStringList &args)
{
    CommandLine line;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (optionsEnded || arg == QLatin1String("-") || !arg.startsWith(QLatin1Char('-'))) {
            line.m_files.append(arg);
        } else if (arg == QLatin1String("--")) {
            optionsEnded = true;
        } else if (arg == QLatin1String("--help")) {
            line.m_action = Action::Help;
            line.m_files.clear();
            return line;
        } else if (arg == QLatin1String("--version")) {
            line.m_action = Action::Version;
            line.m_files.clear();
            return line;
        } else if (arg == QLatin1String("--wait")) {
            line.m_wait = true;
        } else if (const int length = qtOptionLength(args, i); length > 0) {
            const QString name = arg.mid(arg.startsWith(QLatin1String("--")) ? 2 : 1);
            if (name == QLatin1String("platform"))
                line.m_platform = args[i + 1];
            else if (name.startsWith(QLatin1String("platform=")))
                line.m_platform = name.mid(9);
            i += length - 1;
        } else if (line.m_action != Action::Error) {
            line.m_action = Action::Error;
            line.m_badOption = arg;
        }
    }
    if (line.m_action == Action::Error)
        line.m_files.clear();
    return line;
}

QString CommandLine::usage(const QString &programName)
{
    return QStringLiteral(
               "Usage: %1 [--wait] [--] [FILE_A [FILE_B]]\n"
               "Compares two text files side by side.\n"
               "\n"
               "  --wait     return only when the window is closed or its panes get other files\n"
               "  --help     show this help and exit\n"
               "  --version  show the version and exit\n"
               "\n"
               "FILE_A is shown in the left pane and FILE_B in the right pane. When Tandor is\n"
               "already running, the files are shown in its window, and the command returns once\n"
               "that window has read them.\n")
        .arg(programName);
}

QString CommandLine::version()
{
    return QStringLiteral("Tandor " TANDOR_VERSION_STRING "\n");
}

} // namespace Tandor
