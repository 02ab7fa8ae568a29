#pragma once

#include <QString>
#include <QStringList>

namespace Tandor {

// The program's command line: files to open, --help or --version. "--" ends the options, so that
// a file whose name starts with "-" can be named after it.
class CommandLine
{
public:
    enum class Action { Open, Help, Version, Error };

    // args without the program name.
    static CommandLine parse(const QStringList &args);

    Action action() const { return m_action; }
    // The files to open, in the order given (Open).
    const QStringList &files() const { return m_files; }
    // The option that was not understood (Error).
    const QString &badOption() const { return m_badOption; }

    static QString usage(const QString &programName);
    static QString version();

private:
    Action m_action = Action::Open;
    QStringList m_files;
    QString m_badOption;
};

} // namespace Tandor
