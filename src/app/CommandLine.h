#pragma once

#include "engine/LineKeys.h"

#include <QString>
#include <QStringList>

namespace Tandor {

// The program's command line: files to open, --wait, the comparison options of diff (-w, -b, -i,
// -B and their long names; short ones may be joined, "-wB"), --help or --version. "--" ends the
// options, so that a file whose name starts with "-" can be named after it. The standard options of
// Qt applications (-platform NAME, -style=NAME, ...) are known and skipped with their values, so
// the whole command line is judged before the application object is made.
class CommandLine
{
public:
    enum class Action { Open, Help, Version, Error };

    // args without the program name.
    static CommandLine parse(const QStringList &args);

    Action action() const { return m_action; }
    // The files to open, in the order given (Open).
    const QStringList &files() const { return m_files; }
    // --wait: return only when the window is done with the files.
    bool waits() const { return m_wait; }
    // How the files' lines are compared.
    const KestDiff::LineRules &lineRules() const { return m_lineRules; }
    // The platform plugin Qt's -platform option names; empty when it is not given.
    const QString &platform() const { return m_platform; }
    // The option that was not understood (Error).
    const QString &badOption() const { return m_badOption; }

    static QString usage(const QString &programName);
    static QString version();

private:
    Action m_action = Action::Open;
    QStringList m_files;
    QString m_badOption;
    QString m_platform;
    bool m_wait = false;
    KestDiff::LineRules m_lineRules;
};

} // namespace Tandor
