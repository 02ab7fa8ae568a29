#include "app/App.h"
#include "app/CommandLine.h"
#include "app/InstanceChannel.h"
#include "compare_window/DiffWin.h"
#include "files/EscapeKeyState.h"
#include "files/FileTypes.h"
#include "files/LocalPath.h"

#include <QTimer>

#include <cstdio>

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

// Files that a later launch hands over: the window comes to the front and the files arrive as
// open-document requests, in the order given.
void openHandedFiles(const QStringList &files)
{
    App *app = App::instance();
    if (app->isQuitting())
        return;
    DiffWin *win = app->comparisonWindow();
    win->setWindowState((win->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    win->show();
    win->raise();
    win->activateWindow();
    for (const QString &file : files)
        app->openDocument(file);
}

} // namespace

int main(int argc, char **argv)
{
    // --help and --version need no display.
    const CommandLine early = CommandLine::parse(argumentsOf(argc, argv));
    if (early.action() == CommandLine::Action::Help) {
        print(stdout, CommandLine::usage(QStringLiteral("tandor")));
        return 0;
    }
    if (early.action() == CommandLine::Action::Version) {
        print(stdout, CommandLine::version());
        return 0;
    }

    // Start-up order: the file-type set, the application object, then the comparison window; the
    // self-test gate runs once the event loop is up.
    FileTypes::Any();
    App app(argc, argv);

    // The application object has taken its own options out of argv; the rest are files.
    const CommandLine commandLine = CommandLine::parse(argumentsOf(argc, argv));
    if (commandLine.action() == CommandLine::Action::Error) {
        print(stderr, QStringLiteral("tandor: unknown option %1\nTry 'tandor --help'.\n")
                          .arg(commandLine.badOption()));
        return 2;
    }
    // One instance per user session: a running instance takes the files and this launch ends.
    InstanceChannel channel(InstanceChannel::defaultSocketPath());
    if (channel.handOff(commandLine.files()))
        return 0;
    if (!channel.listen() && channel.handOff(commandLine.files()))
        return 0;
    QObject::connect(&channel, &InstanceChannel::filesRequested, &app, &openHandedFiles);
    EscapeKeyState::install();

    app.comparisonWindow();
    // The files named at launch are open-document requests once the window is up; they replace
    // the demonstration texts.
    QTimer::singleShot(0, &app, [&app, files = commandLine.files()] {
        app.runSelfTestGate();
        for (const QString &file : files)
            app.openDocument(file);
    });
    return app.exec();
}
