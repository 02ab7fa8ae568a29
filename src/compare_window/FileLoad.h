#pragma once

#include "encoding/TextEncoding.h"
#include "files/LoadBound.h"
#include "text_view/TextStore.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace Tandor {

class FileReader;

// A file read and decoded on a thread of its own, so that the window goes on answering while a big
// file loads. The reading takes 1024-byte chunks and looks at the Escape key after each one
// (EscapeKeyState, any press since the load started counts); Escape keeps the chunks read so far.
// The bytes are then decoded in the given encoding a slice at a time, straight into the pane's text
// store, which the pane takes whole. The decoding, too, stops at Escape (after its first slice),
// keeping the slices decoded so far and the bytes they are made of: Escape means the window back
// at once. The reading also stops at the memory bound it is given, counting the lines as it reads.
//
// The bytes are decoded in slices that end after a line feed, where no character of the eight
// encodings can be cut (a line feed is never part of a multi-byte character, and a half
// character before it is invalid on its own either way), so the text is the decoding of the
// whole; in UTF-8 and ASCII, where every ASCII byte ends a character so, a line much longer than
// a slice is cut after an ASCII byte as well. ISO-2022-JP, whose shifts carry over line ends, is
// decoded whole. The slices give the places where the text can be cut short with the bytes that
// make it (sliceEnds). A slice that decodes to its own bytes, all ASCII, goes into the store as a
// view of them (narrow chunks that share the result's bytes), so the bytes are never changed once
// decoding starts; in a slice that is not, so are the runs of its lines that are their bytes, so
// that a character beyond ASCII here and there leaves most of the text a view of the bytes.
//
// A file of more than a megabyte also gives a preview: its first lines (about 64 KB of them),
// decoded as soon as they are read, so that the pane can show them while the rest loads.
//
// When the work is done, the user-interface thread's event dispatcher is woken, so a loop that
// waits for events there sees isFinished(). Destroying the load stops the work within a chunk or
// a slice and waits for it.
class FileLoad
{
public:
    // A place where the text can end: `units` of the text are the decoding of `bytes` bytes.
    struct Cut
    {
        qsizetype units;
        qsizetype bytes;
    };
    struct Result
    {
        QByteArray bytes;
        // The decoded text.
        TextStore text;
        // In increasing order; the last is the whole text.
        std::vector<Cut> sliceEnds;
        // Escape stopped the reading, or the decoding, before the end of the file: the bytes are
        // those the text is made of.
        bool cutShort = false;
        // The memory bound stopped the reading (after a line end) before the end of the file; then
        // cutShort too.
        bool bounded = false;
        // A read failed before the end of the file: the bytes are those read before it.
        bool readFailed = false;
        // How many of the bytes the encoding could not decode (each kept in the text as its
        // escape, ByteEscapes).
        std::size_t invalidBytes = 0;
        // The file got shorter while it was read (its end came before the size it had when it
        // was opened): the bytes are those read before the reading found the new end.
        bool endedEarly = false;
    };

    // Starts reading `reader` (open) on a thread of its own; `escapePresses` is
    // EscapeKeyState::pressCount() when the load started. The reading stops after the last line
    // end that keeps the text within `bound` (a text of short lines costs many times its size).
    FileLoad(std::unique_ptr<FileReader> reader, TextEncoding encoding, std::uint64_t escapePresses,
             LoadBound bound = {});
    // The same, for a load started ahead of its turn (the second file of a pair, while the first
    // loads): Escape does not stop it until watchEscape.
    FileLoad(std::unique_ptr<FileReader> reader, TextEncoding encoding, LoadBound bound);
    // Starts decoding bytes already read (another encoding chosen for them) on a thread of its
    // own; Escape does not stop it, as the text must stay the decoding of all the bytes.
    FileLoad(QByteArray bytes, TextEncoding encoding);
    ~FileLoad();

    // Why `file`, opened as `reader`, cannot be loaded within `bound`; empty when it can. A file
    // is refused before any reading when its bytes alone do not fit; a text of short lines that
    // does not fit is cut at the bound as it is read.
    static QString whyNotLoadable(const QString &file, const FileReader &reader,
                                  const LoadBound &bound);

    FileLoad(const FileLoad &) = delete;
    FileLoad &operator=(const FileLoad &) = delete;

    // From now on, a press of Escape since `escapePresses` stops the load.
    void watchEscape(std::uint64_t escapePresses);
    bool isEscapeWatched() const { return m_escapeWatched.load(std::memory_order_acquire); }

    bool isFinished() const { return m_finished.load(std::memory_order_acquire); }
    // The preview, once, when it is ready (the event dispatcher is woken then); the text's first
    // lines, decoded as the whole text will be.
    std::optional<TextStore> takePreview();
    // The result, once finished.
    Result &result() { return m_result; }

private:
    void run(std::stop_token stop);
    void read(std::stop_token stop);
    void decode(std::stop_token stop);
    // Where the slice of the bytes that starts at `from` ends.
    qsizetype sliceEnd(qsizetype from, bool cutAtAscii) const;
    // Appends `text`, the decoding of bytes [from, to), to the text: the runs of whole lines
    // that decode to their own bytes, all ASCII, as views of the bytes, the rest as units.
    void appendDecoded(QStringView text, qsizetype from, qsizetype to);
    void makePreview();
    bool escapePressed() const;

    // The text as it is decoded, slice by slice, until it makes the result.
    TextStore::Builder m_text;

    std::unique_ptr<FileReader> m_reader;
    TextEncoding m_encoding;
    std::atomic<std::uint64_t> m_escapePresses;
    std::atomic<bool> m_escapeWatched;
    bool m_escapable;
    LoadBound m_bound;
    Result m_result;
    std::atomic<bool> m_finished{false};
    bool m_previewWanted = false;
    std::mutex m_previewMutex;
    std::optional<TextStore> m_preview;
    // Last, so that the thread starts after everything it uses is made.
    std::jthread m_thread;
};

} // namespace Tandor
