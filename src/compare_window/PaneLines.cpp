#include "compare_window/PaneLines.h"

#include <algorithm>

namespace Tandor {

namespace {

// Characters scanned between two looks at the stop token: well under a millisecond of work.
constexpr qsizetype stopCheckChars = qsizetype(1) << 19;

} // namespace

std::optional<std::vector<std::string_view>> paneLines(const QString &text,
                                                       const std::stop_token &stop)
{
    const QChar *chars = text.constData();
    const qsizetype length = text.size();
    auto bytes = [chars](qsizetype from, qsizetype to) {
        return std::string_view(reinterpret_cast<const char *>(chars + from),
                                static_cast<size_t>(to - from) * sizeof(QChar));
    };

    std::vector<std::string_view> lines;
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < length) {
        if (stop.stop_requested())
            return std::nullopt;
        const qsizetype stretchEnd = std::min(length, i + stopCheckChars);
        for (; i < stretchEnd; ++i) {
            const char16_t c = chars[i].unicode();
            if (c != u'\r' && c != u'\n')
                continue;
            lines.push_back(bytes(start, i));
            if (c == u'\r' && i + 1 < length && chars[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
    }
    lines.push_back(bytes(start, length));
    return lines;
}

} // namespace Tandor
