/*
 * Sorts the arguments in one pass, before any application object is needed. Each argument is tried
 * as a file, as "--", as one of the program's own long options, as comparison rules and last as a
 * Qt option; what none of them claims is an error. Rules add up over the arguments, and nothing
 * turns one off again. An error does not end the pass, so a later --help or --version still wins.
 */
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
    // Strips one dash or two, so "-style" and "--style" both look up "style".
    QString name = args[i].mid(args[i].startsWith(QLatin1String("--")) ? 2 : 1);
    if (qtFlags().contains(name))
        return 1;
    const qsizetype equals = name.indexOf(QLatin1Char('='));
    // "-style=fusion" holds its value and takes one argument. "-sync=1" gives 0, because "sync"
    // takes no value.
    if (equals > 0)
        return qtOptionsWithValue().contains(name.left(equals)) ? 1 : 0;
    if (!qtOptionsWithValue().contains(name))
        return 0;
    // The value must exist: "-style" as the last argument gives 0, and parse then reports it as
    // not understood.
    return i + 1 < args.size() ? 2 : 0;
}

// The comparison option of the given long name, or of the given letter; null when there is none.
bool KestDiff::LineRules::*lineRule(QStringView name)
{
    using R = KestDiff::LineRules;
    if (name == u"ignore-all-space")
        return &R::ignoreAllSpace;
    if (name == u"ignore-space-change")
        return &R::ignoreSpaceChange;
    if (name == u"ignore-case")
        return &R::ignoreCase;
    if (name == u"ignore-blank-lines")
        return &R::ignoreBlankLines;
    return nullptr;
}

// Case matters here: 'b' ignores changes in the amount of space, while 'B' ignores blank lines.
bool KestDiff::LineRules::*lineRule(QChar letter)
{
    using R = KestDiff::LineRules;
    switch (letter.unicode()) {
    case u'w': return &R::ignoreAllSpace;
    case u'b': return &R::ignoreSpaceChange;
    case u'i': return &R::ignoreCase;
    case u'B': return &R::ignoreBlankLines;
    default: return nullptr;
    }
}

// Sets the rules the argument names: "--ignore-case", or one or more letters joined ("-wB").
// False, changing nothing, when it names none.
bool takeLineRules(const QString &arg, KestDiff::LineRules &rules)
{
    if (arg.startsWith(QLatin1String("--"))) {
        bool KestDiff::LineRules::*rule = lineRule(QStringView(arg).mid(2));
        if (!rule)
            return false;
        rules.*rule = true;
        return true;
    }
    // Without this a lone "-" would pass through the loop below with no letters and count as
    // understood.
    if (arg.size() < 2)
        return false;
    // Works on a copy, so that a bad letter leaves the caller's rules as they were: "-wx" sets
    // ignoreAllSpace in the copy, fails at 'x' and changes nothing.
    KestDiff::LineRules taken = rules;
    for (const QChar letter : QStringView(arg).mid(1)) {
        bool KestDiff::LineRules::*rule = lineRule(letter);
        if (!rule)
            return false;
        taken.*rule = true;
    }
    rules = taken;
    return true;
}

} // namespace

CommandLine CommandLine::parse(const QStringList &args)
{
    CommandLine line;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        // A lone "-" is a file name, and so is everything after "--": the arguments "--" and "-w"
        // give the single file "-w".
        if (optionsEnded || arg == QLatin1String("-") || !arg.startsWith(QLatin1Char('-'))) {
            line.m_files.append(arg);
        } else if (arg == QLatin1String("--")) {
            optionsEnded = true;
        } else if (arg == QLatin1String("--help")) {
            line.m_action = Action::Help;
            // Returns at once, dropping the files seen so far and leaving the remaining arguments
            // unread. This also replaces an earlier Error, so "--bogus --help" shows the help.
            line.m_files.clear();
            return line;
        } else if (arg == QLatin1String("--version")) {
            line.m_action = Action::Version;
            line.m_files.clear();
            return line;
        } else if (arg == QLatin1String("--wait")) {
            line.m_wait = true;
        } else if (takeLineRules(arg, line.m_lineRules)) {
        } else if (const int length = qtOptionLength(args, i); length > 0) {
            // The bare name "platform" gets here only with length 2, so args[i + 1] exists. In the
            // joined form, mid(9) skips "platform=", turning "platform=xcb" into "xcb".
            const QString name = arg.mid(arg.startsWith(QLatin1String("--")) ? 2 : 1);
            if (name == QLatin1String("platform"))
                line.m_platform = args[i + 1];
            else if (name.startsWith(QLatin1String("platform=")))
                line.m_platform = name.mid(9);
            // The loop's own ++i steps over the option, so only a separate value is added here: at
            // i = 3 with length 2, i becomes 4 and the next argument read is 5.
            i += length - 1;
        } else if (line.m_action != Action::Error) {
            // Entered only for the first unknown option, so badOption() names that one; later ones
            // are passed over.
            line.m_action = Action::Error;
            line.m_badOption = arg;
        }
    }
    // Cleared after the loop because files may also follow the bad option. The wait flag, rules
    // and platform keep what was read.
    if (line.m_action == Action::Error)
        line.m_files.clear();
    return line;
}

QString CommandLine::usage(const QString &programName)
{
    // One arg() call fills both %1 places. Any other percent sign followed by a digit in this text
    // would be taken as a place marker too.
    return QStringLiteral(
               "Usage: %1 [OPTION]... [--] [FILE_A [FILE_B]]\n"
               "  or:  %1 [OPTION]... [--] FOLDER_A FOLDER_B\n"
               "Compares two text files side by side, or two folders as one tree.\n"
               "\n"
               "  -w, --ignore-all-space     ignore all white space\n"
               "  -b, --ignore-space-change  ignore changes in the amount of white space, and\n"
               "                             white space at the end of a line\n"
               "  -i, --ignore-case          letters A to Z match without regard to case\n"
               "  -B, --ignore-blank-lines   ignore changes that only add or remove blank lines\n"
               "      --wait                 return only when the window is closed or its panes\n"
               "                             get other files\n"
               "      --help                 show this help and exit\n"
               "      --version              show the version and exit\n"
               "\n"
               "FILE_A is shown in the left pane and FILE_B in the right pane. The options set "
               "the\n"
               "View menu's Ignore items for the comparison. When Tandor is already running, the\n"
               "files are shown in its window with the options, and the command returns once that\n"
               "window has read them. A folder and a file compare the file with the file of its\n"
               "name in the folder.\n")
        .arg(programName);
}

QString CommandLine::version()
{
    // Joined by the preprocessor's adjacent-literal rule, so TANDOR_VERSION_STRING has to be a
    // quoted string literal, not a bare number or a variable.
    return QStringLiteral("Tandor " TANDOR_VERSION_STRING "\n");
}

} // namespace Tandor
