#pragma once

#include "files/LoadBound.h"

#include <QByteArray>
#include <QObject>

class QSocketNotifier;

namespace Tandor {

// Reads an open descriptor (a pipe, or a file opened by another process) to its end without ever
// blocking: the bytes are taken whenever the event loop sees some ready, so the window goes on
// working while a slow command writes into the pipe. Reading stops at `limit` bytes, or after the
// last line end that keeps the text within `bound` (a pipe may never end, and a text of short
// lines costs many times its size in a pane).
class DescriptorReader : public QObject
{
    Q_OBJECT
public:
    // Takes over `descriptor`.
    DescriptorReader(int descriptor, qsizetype limit, QObject *parent = nullptr,
                     LoadBound bound = LoadBound::ofAvailableMemory());
    ~DescriptorReader() override;

    // Stops reading and closes the descriptor; finished() is not emitted.
    void cancel();
    // Ends the reading now, as if the end had come: finished() with what was read, cut short.
    void stop();

Q_SIGNALS:
    // The end was reached (or a read failed); cutShort when the limit or the bound stopped the
    // reading first.
    void finished(const QByteArray &bytes, bool cutShort);

private:
    void readAvailable();
    void end(bool cutShort);

    int m_fd = -1;
    qsizetype m_limit = 0;
    LoadBound m_bound;
    LineEndCount m_lineEnds;
    QByteArray m_bytes;
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace Tandor
