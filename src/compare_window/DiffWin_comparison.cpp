#include "compare_window/DiffWin.h"

#include "compare_window/ConnectorStrip.h"
#include "compare_window/TextPane.h"
#include "engine/KestDiff.h"

#include <QPushButton>
#include <QString>

#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace Tandor {

namespace {

// The lines of a text, each a view of its UTF-16 code units as bytes: every CR, LF and CR LF ends
// one line, and the pieces between line endings are the lines, so n line endings give n + 1 lines
// (a final line ending leaves a last, empty line; the empty text is one empty line). Two lines
// are equal as views exactly when they are equal as text. The views point into `text`, which must
// outlive them.
std::vector<std::string_view> splitLines(const QString &text)
{
    const QChar *chars = text.constData();
    const qsizetype length = text.size();
    auto bytes = [chars](qsizetype from, qsizetype to) {
        return std::string_view(reinterpret_cast<const char *>(chars + from),
                                static_cast<size_t>(to - from) * sizeof(QChar));
    };

    std::vector<std::string_view> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < length; ++i) {
        const char16_t c = chars[i].unicode();
        if (c != u'\r' && c != u'\n')
            continue;
        lines.push_back(bytes(start, i));
        if (c == u'\r' && i + 1 < length && chars[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    lines.push_back(bytes(start, length));
    return lines;
}

} // namespace

void DiffWin::compare()
{
    const QString textA = m_panes[0]->text();
    const QString textB = m_panes[1]->text();
    applyComparison(std::make_shared<const std::vector<KestDiff::Difference>>(
        KestDiff::FindDifferences(splitLines(textA), splitLines(textB))));
}

// A finished result replaces the old one everywhere on the user-interface thread. "All lines same
// !!" tells whether the last comparison found any difference, so it is shown exactly when it found
// none, whatever changed the texts (a load, an encoding choice or typing).
void DiffWin::applyComparison(std::shared_ptr<const std::vector<KestDiff::Difference>> differences)
{
    m_differences = std::move(differences);
    m_strip->setDifferences(m_differences);
    recordBlockStarts();
    m_lastTopLines[0] = 0;
    m_lastTopLines[1] = 0;
    m_sameTextsBanner->setVisible(m_differences->empty());
    // The old place in the list means nothing in the new one.
    setNavigationPlace(std::nullopt);
}

void DiffWin::recordBlockStarts()
{
    m_blockStartsA.clear();
    m_blockStartsB.clear();
    m_blockStartsA.reserve(m_differences->size());
    m_blockStartsB.reserve(m_differences->size());
    for (const KestDiff::Difference &d : *m_differences) {
        m_blockStartsA.push_back(d.DeletedStart());
        m_blockStartsB.push_back(d.AddedStart());
    }
}

void DiffWin::updateStrip()
{
    m_strip->redraw();
}

} // namespace Tandor
