#include "compare_window/DiffWin.h"

#include "compare_window/TextPane.h"
#include "engine/KestDiff.h"

#include <QString>

#include <string_view>
#include <vector>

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

// Block starts and block ends never go back from one difference to the next, and each block ends
// where it starts or later (an empty side ends at its Start).
bool inAscendingOrder(const std::vector<Tandor::KestDiff::Difference> &diffs)
{
    auto lastA = [](const Tandor::KestDiff::Difference &d) {
        return d.DeletedEnd() >= 0 ? d.DeletedEnd() : d.DeletedStart();
    };
    auto lastB = [](const Tandor::KestDiff::Difference &d) {
        return d.AddedEnd() >= 0 ? d.AddedEnd() : d.AddedStart();
    };
    for (size_t i = 0; i < diffs.size(); ++i) {
        const Tandor::KestDiff::Difference &d = diffs[i];
        if (lastA(d) < d.DeletedStart() || lastB(d) < d.AddedStart())
            return false;
        if (i == 0)
            continue;
        const Tandor::KestDiff::Difference &p = diffs[i - 1];
        if (d.DeletedStart() < p.DeletedStart() || d.AddedStart() < p.AddedStart() ||
            lastA(d) < lastA(p) || lastB(d) < lastB(p))
            return false;
    }
    return true;
}

} // namespace

void DiffWin::compare()
{
    const QString textA = txtBox[0]->text();
    const QString textB = txtBox[1]->text();
    diffs = Tandor::KestDiff::FindDifferences(splitLines(textA), splitLines(textB));
    diffsInOrder = inAscendingOrder(diffs);
    initTops();
    scrolTop[0] = 0;
    scrolTop[1] = 0;
}

void DiffWin::initTops()
{
    topsA.clear();
    topsB.clear();
    topsA.reserve(diffs.size());
    topsB.reserve(diffs.size());
    for (const Tandor::KestDiff::Difference &d : diffs) {
        topsA.push_back(d.DeletedStart());
        topsB.push_back(d.AddedStart());
    }
}
