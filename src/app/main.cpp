#include "app/App.h"
#include "app/CommandLine.h"
#include "app/InstanceChannel.h"
#include "app/InstanceConnection.h"
#include "app/Launch.h"
#include "app/LaunchQueue.h"
#include "files/EscapeKeyState.h"
#include "files/FileTypes.h"
#include "files/LocalPath.h"

#include <QTimer>

#include <cstdio>
#include <cstdlib>

using namespace Tandor;

namespace {

QStringList argumentsOf(int argc, char **argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(LocalPath::fromBytes(QByteArray(argv[i])));
    return args;
}

void print(std::FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
}

void printProblems(const QStringList &problems)
{
    for (const QString &problem : problems)
        print(stderr, QStringLiteral("tandor: %1\n").arg(problem));
}

// Hands the launch to the running instance, if there is one. Returns the exit status, or -1 when
// no instance took the launch.
int handOff(InstanceChannel &channel, const Launch &launch)
{
    const InstanceChannel::HandOff result = channel.handOff(
        launch,
        [](qint64 process) {
            print(stderr,
                  QStringLiteral("tandor: waiting for the running Tandor (process %1) to take "
                                 "the files...\n")
                      .arg(process));
            std::fflush(stderr);
        },
        [](const QString &notice) {
            print(stderr, QStringLiteral("tandor: %1\n").arg(notice));
            std::fflush(stderr);
        });
    switch (result.outcome) {
    case InstanceChannel::HandOff::Outcome::NoInstance: return -1;
    case InstanceChannel::HandOff::Outcome::Lost:
        print(stderr,
              QStringLiteral("tandor: the running Tandor ended before it took the files\n"));
        return 1;
    case InstanceChannel::HandOff::Outcome::Taken: break;
    }
    printProblems(result.problems);
    return launch.problems.isEmpty() && result.problems.isEmpty() ? 0 : 1;
}

// Tandor shows a window and can do nothing without a graphical display; Qt would abort with a
// hint to reinstall the program. This says what is missing instead.
void printNoDisplay()
{
    QStringList displays;
    for (const char *variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const QString value = qEnvironmentVariable(variable);
        if (!value.isEmpty())
            displays.append(QStringLiteral("%1=%2").arg(QLatin1String(variable), value));
    }
    const QString where = displays.isEmpty()
                              ? QStringLiteral("DISPLAY and WAYLAND_DISPLAY are not set")
                              : displays.join(QStringLiteral(", "));
    print(stderr, QStringLiteral(
                      "tandor: Tandor needs a graphical display, and none could be opened (%1)\n")
                      .arg(where));
    std::fflush(stderr);
}

// No window can be shown, and that is plain before Qt starts: no platform is named (-platform,
// QT_QPA_PLATFORM), so Qt would take the desktop's, and no display is set for it.
bool plainlyWithoutDisplay(const CommandLine &commandLine)
{
    return commandLine.platform().isEmpty() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
           qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// While the application object is made, Qt's fatal message that no platform plugin could start
// (the display named cannot be reached, the platform asked for needs one) ends the process as a
// missing display does; Qt's warnings before it, which say what failed, pass as usual.
QtMessageHandler qtMessageHandler = nullptr;

void startUpMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtFatalMsg && message.contains(QLatin1String("platform plugin"))) {
        printNoDisplay();
        std::_Exit(2);
    }
    qtMessageHandler(type, context, message);
}

} // namespace

int main(int argc, char **argv)
{
    // The whole command line is judged before anything needs a display.
    const CommandLine commandLine = CommandLine::parse(argumentsOf(argc, argv));
    switch (commandLine.action()) {
    case CommandLine::Action::Help:
        print(stdout, CommandLine::usage(QStringLiteral("tandor")));
        return 0;
    case CommandLine::Action::Version: print(stdout, CommandLine::version()); return 0;
    case CommandLine::Action::Error:
        print(stderr, QStringLiteral("tandor: unknown option %1\nTry 'tandor --help'.\n")
                          .arg(commandLine.badOption()));
        return 2;
    case CommandLine::Action::Open: break;
    }

    // The files are resolved here, in the process they were named for.
    Launch launch = Launch::fromArguments(commandLine.files(), commandLine.waits());
    launch.rules = commandLine.lineRules();
    printProblems(launch.problems);

    // One instance per user session: a running instance takes the files and this launch ends.
    InstanceChannel channel(InstanceChannel::defaultSocketPath());
    if (const int status = handOff(channel, launch); status >= 0)
        return status;

    // Start-up order: the file-type set, the application object, then the comparison window; the
    // self-test gate runs once the event loop is up.
    if (plainlyWithoutDisplay(commandLine)) {
        printNoDisplay();
        return 2;
    }
    FileTypes::Any();
    qtMessageHandler = qInstallMessageHandler(startUpMessage);
    App app(argc, argv);
    qInstallMessageHandler(qtMessageHandler);
    // Another launch may have become the instance meanwhile.
    if (!channel.listen()) {
        if (const int status = handOff(channel, launch); status >= 0)
            return status;
    }
    LaunchQueue launches(app);
    QObject::connect(&channel, &InstanceChannel::launchRequested, &launches, &LaunchQueue::addFrom);
    EscapeKeyState::install();

    // A launch of two folders opens the folder window; the comparison window waits, hidden, for
    // the first pair of files opened from it.
    if (launch.comparesFolders())
        app.startWithFolders();
    app.comparisonWindow();
    // The files named at launch replace the demonstration texts once the window is up; launches
    // that come meanwhile wait for the self-test gate.
    // As a launch that the running instance takes, this one ends with status 1 when a file of it
    // could not be shown whole; here, once the window is closed.
    const bool launchHadProblems = !launch.problems.isEmpty();
    launch.problems.clear();
    launches.addOwn(std::move(launch));
    QTimer::singleShot(0, &app, [&app, &launches] {
        app.runSelfTestGate();
        launches.start();
    });
    int status = app.exec();
    if (status == 0 && (launchHadProblems || launches.ownLaunchHadProblems()))
        status = 1;
    // The windows are closed and every comparison stopped; nothing is left to save. Freeing the
    // panes' documents would take most of a second for big texts, the process ends without it.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
}
