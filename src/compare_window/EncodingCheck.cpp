/*
 * Tests one buffer against several encodings on a worker thread and posts the rows that pass to
 * the receiver's thread.
 */
#include "compare_window/EncodingCheck.h"

#include "encoding/CleanDecoding.h"
#include "text_view/BackgroundRelease.h"

#include <QMetaObject>
#include <QObject>

namespace Tandor {

EncodingCheck::EncodingCheck(QByteArray bytes, std::vector<Row> rows, QObject *receiver,
                             std::function<void(std::vector<int>)> done)
    : m_bytes(std::move(bytes))
    , m_rows(std::move(rows))
    , m_receiver(receiver)
    , m_done(std::move(done))
    , m_thread([this](std::stop_token stop) { run(stop); })
{
}

// The bytes may be the last copy of a big file's: they are freed in the background.
EncodingCheck::~EncodingCheck()
{
    m_thread.request_stop();
    // The join comes before the bytes are moved away, because run reads them through a view that
    // owns nothing.
    if (m_thread.joinable())
        m_thread.join();
    if (m_bytes.size() >= backgroundReleaseSize)
        releaseInBackground(std::move(m_bytes));
}

void EncodingCheck::run(std::stop_token stop)
{
    const std::string_view bytes(m_bytes.constData(), static_cast<size_t>(m_bytes.size()));
    std::vector<int> clean;
    for (const auto &[row, encoding] : m_rows) {
        const bool valid = decodesCleanly(encoding, bytes, stop);
        // After a stop the answer may come from a partial decoding, so it is dropped and nothing
        // is posted.
        if (stop.stop_requested())
            return;
        if (valid)
            clean.push_back(row);
    }
    // The call carries its own callback and rows, so it can run after this object is destroyed.
    QMetaObject::invokeMethod(
        m_receiver, [done = m_done, clean = std::move(clean)] { done(clean); },
        Qt::QueuedConnection);
}

} // namespace Tandor
