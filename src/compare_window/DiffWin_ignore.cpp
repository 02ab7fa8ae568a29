#include "compare_window/DiffWin.h"

#include "compare_window/PairComparison.h"
#include "compare_window/PaneMarks.h"
#include "compare_window/TextPane.h"
#include "compare_window/ViewOptions.h"
#include "widgets/EdgeLocks.h"
#include "widgets/FilledRect.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>

#include <utility>

namespace Tandor {

namespace {

// The View menu's check item of each rule.
const std::pair<bool KestDiff::LineRules::*, ViewOptions::Item> ruleItems[] = {
    {&KestDiff::LineRules::ignoreAllSpace, ViewOptions::Item::IgnoreAllSpace},
    {&KestDiff::LineRules::ignoreSpaceChange, ViewOptions::Item::IgnoreSpaceChange},
    {&KestDiff::LineRules::ignoreTrailingSpace, ViewOptions::Item::IgnoreTrailingSpace},
    {&KestDiff::LineRules::ignoreCase, ViewOptions::Item::IgnoreCase},
    {&KestDiff::LineRules::ignoreBlankLines, ViewOptions::Item::IgnoreBlankLines},
};

// The note's distance from the banner, and its size.
constexpr int noteGap = 6;
constexpr int noteWidth = 110;
constexpr int noteHeight = 16;

} // namespace

void DiffWin::setLineRules(const KestDiff::LineRules &rules)
{
    if (rules != m_comparison->lineRules())
        m_paneMarks->setLineRules(rules);
    m_comparison->setLineRules(rules);
    showLineRuleItems();
}

void DiffWin::toggleLineRule(bool KestDiff::LineRules::*rule)
{
    KestDiff::LineRules rules = lineRules();
    rules.*rule = !(rules.*rule);
    setLineRules(rules);
}

void DiffWin::showLineRuleItems()
{
    for (const auto &[rule, item] : ruleItems)
        m_viewOptions->setChecked(item, lineRules().*rule);
}

void DiffWin::createLineEndingsNote()
{
    m_lineEndingsNote = new QLabel(QStringLiteral("line endings differ"), m_background);
    m_lineEndingsNote->setObjectName(QStringLiteral("lineEndingsNote"));
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(10);
    font.setItalic(true);
    m_lineEndingsNote->setFont(font);
    m_lineEndingsNote->setTextInteractionFlags(Qt::NoTextInteraction);
    QPalette palette = m_lineEndingsNote->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    m_lineEndingsNote->setPalette(palette);
    const QRect banner = m_locks->contentRect(m_sameTextsBanner);
    const QRect note(banner.right() + 1 + noteGap, banner.center().y() - noteHeight / 2, noteWidth,
                     noteHeight);
    m_lineEndingsNote->setGeometry(note.translated(-m_locks->contentRect(m_background).topLeft()));
    m_locks->add(m_lineEndingsNote, EdgeLocks::Bottom);
    m_lineEndingsNote->hide();
}

void DiffWin::placeLineEndingsNote()
{
    m_locks->setContentLeft(m_lineEndingsNote,
                            m_locks->contentRect(m_sameTextsBanner).right() + 1 + noteGap);
}

// The pane line model takes CR, LF and CR LF each for one line end, so texts with the same lines
// may still end them differently; the banner keeps its words, and the note and its tooltip say so.
void DiffWin::showSameTexts(bool same, const QString &lineEndings)
{
    m_sameTextsBanner->setVisible(same);
    const QString endings = same ? lineEndings : QString();
    m_sameTextsBanner->setToolTip(endings);
    m_lineEndingsNote->setToolTip(endings);
    m_lineEndingsNote->setVisible(!endings.isEmpty());
}

} // namespace Tandor
