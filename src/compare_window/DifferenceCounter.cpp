/*
 * Puts the state of a comparison into words for a right-aligned status label, changing the label
 * only when the words differ.
 */
#include "compare_window/DifferenceCounter.h"

namespace Tandor {

DifferenceCounter::DifferenceCounter(QWidget *parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("differenceCounter"));
    setTextInteractionFlags(Qt::NoTextInteraction);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setContentsMargins(4, 0, 4, 0);
}

QString DifferenceCounter::textFor(Result result, int count, int current)
{
    switch (result) {
    case Result::Comparing: return QStringLiteral("comparing\u2026");
    case Result::Stopped: return QStringLiteral("not compared");
    case Result::Current: break;
    }
    if (count == 0)
        return QStringLiteral("no differences");
    // The 0-based index is shown from 1, so 4 with a count of 9 gives "difference 5 of 9"; -1 or
    // an index at or past the count gives the plain count.
    if (current >= 0 && current < count)
        return QStringLiteral("difference %1 of %2").arg(current + 1).arg(count);
    if (count == 1)
        return QStringLiteral("1 difference");
    return QStringLiteral("%1 differences").arg(count);
}

void DifferenceCounter::setCount(Result result, int count, int current)
{
    // A named source matters only while comparing; a stopped or current result keeps its own
    // words.
    if (result == Result::Comparing && !m_awaited.isEmpty())
        show(QStringLiteral("waiting for data from %1 (Esc ends it)").arg(m_awaited));
    else
        show(textFor(result, count, current));
}

void DifferenceCounter::setAwaited(const QString &source)
{
    // Only stored here: the label changes at the next setCount.
    m_awaited = source;
}

void DifferenceCounter::show(const QString &text)
{
    if (text != QLabel::text())
        setText(text);
}

} // namespace Tandor
