#pragma once

#include "app/Launch.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <deque>
#include <memory>

namespace Tandor {

class App;
class DescriptorReader;
class InstanceConnection;

// The launches the running instance serves, one at a time and in the order they came: the files
// of one launch are a batch of their own, the first into pane A and the second into pane B, and
// the next launch starts only once both are read, so two quick launches never mix their files.
// A launch that came over the channel is answered once its files are read (with what could not
// be taken); one that waits (--wait) is told again when the panes get other files. A launch
// whose sender has hung up before its turn is dropped unread.
class LaunchQueue : public QObject
{
    Q_OBJECT
public:
    explicit LaunchQueue(App &app, QObject *parent = nullptr);
    ~LaunchQueue() override;

    // This process's own launch: what cannot be taken is told on standard error.
    void addOwn(Launch launch);
    // A launch that came over the channel.
    void addFrom(InstanceConnection *connection);
    // Launches are held until this is called (the self-test gate comes first).
    void start();

    // Tells the waiting launches that their files are gone from the panes.
    void releaseWaiting();

    // Largest pipe read into a pane.
    static constexpr qsizetype pipeLimit = qsizetype(256) * 1024 * 1024;

private:
    struct Pending
    {
        Launch launch;
        QPointer<InstanceConnection> from;
        bool own = false;
    };

    void startNext();
    void loadFrom(int index);
    void finish();
    void trace(int index, const QString &name);

    App &m_app;
    std::deque<Pending> m_queue;
    bool m_started = false;
    bool m_busy = false;
    Pending m_current;
    size_t m_nextDescriptor = 0;
    QStringList m_problems;
    QPointer<DescriptorReader> m_reader;
    // Holds the window's comparison back until the launch's files are all in.
    std::shared_ptr<void> m_comparisonHold;
    QList<QPointer<InstanceConnection>> m_waiting;
};

} // namespace Tandor
