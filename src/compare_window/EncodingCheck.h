#pragma once

#include "encoding/TextEncoding.h"

#include <QByteArray>

#include <functional>
#include <thread>
#include <utility>
#include <vector>

class QObject;

namespace Tandor {

// Finds, on a thread of its own, which rows of the encoding table decode a pane's bytes without a
// fault (decodesCleanly), so that a big file never holds the window while seven decodings run.
// When done, `done` is called with those rows, in row order, on the thread of `receiver` (not at
// all should the receiver be gone by then). Destroying the check stops it within a slice and
// waits for its thread; a result already on its way is still delivered, so the receiver tells
// whether it still wants it.
class EncodingCheck
{
public:
    using Row = std::pair<int, TextEncoding>;

    EncodingCheck(QByteArray bytes, std::vector<Row> rows, QObject *receiver,
                  std::function<void(std::vector<int>)> done);
    ~EncodingCheck();

    EncodingCheck(const EncodingCheck &) = delete;
    EncodingCheck &operator=(const EncodingCheck &) = delete;

private:
    void run(std::stop_token stop);

    QByteArray m_bytes;
    std::vector<Row> m_rows;
    QObject *m_receiver;
    std::function<void(std::vector<int>)> m_done;
    // Last, so that the thread starts after everything it uses is made.
    std::jthread m_thread;
};

} // namespace Tandor
