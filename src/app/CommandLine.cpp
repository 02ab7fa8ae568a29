#include "app/CommandLine.h"

namespace Tandor {

CommandLine CommandLine::parse(const QStringList &args)
{
    CommandLine line;
    bool optionsEnded = false;
    for (const QString &arg : args) {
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
    return QStringLiteral("Usage: %1 [FILE_A [FILE_B]]\n"
                          "Compares two text files side by side.\n"
                          "\n"
                          "  --help     show this help and exit\n"
                          "  --version  show the version and exit\n"
                          "\n"
                          "FILE_A is shown in the left pane and FILE_B in the right pane; further\n"
                          "files are ignored. When Tandor is already running, the files are shown\n"
                          "in its window.\n")
        .arg(programName);
}

QString CommandLine::version()
{
    return QStringLiteral("Tandor " TANDOR_VERSION_STRING "\n");
}

} // namespace Tandor
