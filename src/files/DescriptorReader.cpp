/*
 * Collects a descriptor's bytes as the event loop reports them ready, and hands them over in one
 * finished() signal. The notifier drives readAvailable(), which appends to the buffer until the
 * stream ends, a read fails, or the limit or bound is met; end() then closes the descriptor before
 * emitting.
 */
#include "files/DescriptorReader.h"

#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace Tandor {

namespace {

// At most this much is read before the event loop runs again.
constexpr qsizetype sliceBytes = 1024 * 1024;
constexpr qsizetype readBytes = 64 * 1024;

} // namespace

DescriptorReader::DescriptorReader(int descriptor, qsizetype limit, QObject *parent,
                                   LoadBound bound)
    : QObject(parent)
    , m_fd(descriptor)
    , m_limit(limit)
    , m_bound(bound)
{
    // The read loop goes on until EAGAIN, so on a blocking descriptor a drained pipe would stall
    // the event loop.
    const int flags = ::fcntl(m_fd, F_GETFL);
    if (flags != -1)
        ::fcntl(m_fd, F_SETFL, flags | O_NONBLOCK);
    m_notifier = new QSocketNotifier(qintptr(m_fd), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &DescriptorReader::readAvailable);
}

DescriptorReader::~DescriptorReader()
{
    cancel();
}

void DescriptorReader::cancel()
{
    // The notifier is disabled before the close, as the descriptor's number may be reused; -1
    // makes repeated calls harmless.
    if (m_notifier)
        m_notifier->setEnabled(false);
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

void DescriptorReader::stop()
{
    if (m_fd >= 0)
        end(true);
}

void DescriptorReader::readAvailable()
{
    qsizetype slice = 0;
    while (m_fd >= 0 && slice < sliceBytes) {
        // With a limit of 100 KiB, full reads ask for 64 KiB, then 36, then 0, which ends as cut
        // short.
        const qsizetype want = std::min(readBytes, m_limit - m_bytes.size());
        if (want <= 0) {
            end(true);
            return;
        }
        const qsizetype before = m_bytes.size();
        m_bytes.resize(before + want);
        const ssize_t got = ::read(m_fd, m_bytes.data() + before, size_t(want));
        // Drops the unfilled tail; a failed read (-1) restores the old size.
        m_bytes.resize(before + std::max<ssize_t>(got, 0));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        if (got <= 0) {
            end(false);
            return;
        }
        // Taken before add() moves the counts on: fittingEnd() needs them as they stood at
        // `before`.
        const qint64 linesBefore = m_lineEnds.lines();
        const qint64 beyondBefore = m_lineEnds.beyondAscii();
        m_lineEnds.add(m_bytes.constData() + before, got);
        if (!m_bound.fits(m_bytes.size(), m_lineEnds.lines() + 1, m_lineEnds.beyondAscii())) {
            m_bytes.truncate(m_bound.fittingEnd(m_bytes, before, linesBefore, beyondBefore));
            end(true);
            return;
        }
        slice += got;
    }
}

void DescriptorReader::end(bool cutShort)
{
    cancel();
    Q_EMIT finished(m_bytes, cutShort);
}

} // namespace Tandor
