#pragma once

#include "encoding/TextEncoding.h"
#include "files/DiskWatch.h"
#include "files/LoadBound.h"
#include "text_view/TextStore.h"

#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace Tandor {

class FileLoad;

// The files read for the panes before their turn: the second file of a pair starts reading while
// the first one loads, when the two fit the memory bound together, and the load of that file into
// that pane, in the same encoding, takes the reading over. Each reading holds the comparison back
// (the hold it is given at construction) until it is taken or dropped. Once a reading's first
// lines have come, the pane may show them; the reading then keeps what the pane showed before, for
// the pane to get back should the reading be dropped.
class ReadAheads
{
public:
    struct Reading
    {
        QString file;
        int encodingRow = 0;
        QString name;
        QString path;
        // Taken before the reading, so that a change while it lasts is told as well.
        DiskWatch::Stamp stamp;
        std::unique_ptr<FileLoad> load;
        std::shared_ptr<void> hold;
        // Once the pane shows the file's first lines: what it showed before.
        std::optional<TextStore> textBefore;
        QString titleBefore;
    };

    explicit ReadAheads(std::function<std::shared_ptr<void>()> hold);
    ~ReadAheads();

    // Starts reading `file` for pane `index`, in `encoding` (row `encodingRow`), while `other`
    // loads into the other pane; only when the two fit `bound` together with their lines and bytes
    // beyond ASCII in the proportion of their first megabytes, and then within what the other file
    // leaves of it at that estimate (a reading that runs out of it ends `bounded`). The pane's
    // reading must have been taken before.
    void start(int index, const QString &file, const QString &other, int encodingRow,
               const TextEncoding &encoding, const LoadBound &bound);
    // Pane `index`'s reading, none (an empty one, with no load) left for the pane.
    Reading take(int index);
    // The first lines of pane `index`'s reading, once, when they have come.
    std::optional<TextStore> takePreview(int index);
    // The pane shows them over `text` and `title`, which the reading keeps until it is taken.
    void cover(int index, TextStore text, const QString &title);

private:
    std::function<std::shared_ptr<void>()> m_hold;
    std::array<Reading, 2> m_readings;
};

} // namespace Tandor
