#include "compare_window/DiffWin.h"

#include <QAction>
#include <QLineEdit>
#include <QStyle>

namespace Tandor {

// Each title gets an offer to read its file again, shown only while the file on disk is not the
// one the pane was given. Nothing is read unasked: the pane may hold edits.
void DiffWin::setUpDiskWatch()
{
    m_diskWatch = new DiskWatch(this);
    connect(m_diskWatch, &DiskWatch::stateChanged, this, &DiffWin::showDiskState);
    const QIcon icon = style()->standardIcon(QStyle::SP_BrowserReload);
    for (size_t i = 0; i < 2; ++i) {
        QAction *offer = m_titles[i]->addAction(icon, QLineEdit::TrailingPosition);
        offer->setObjectName(QStringLiteral("reloadOffer%1").arg(i));
        offer->setText(QStringLiteral("Reload"));
        offer->setToolTip(QStringLiteral("Reload: read the file again (F5 reads both)"));
        offer->setVisible(false);
        const int index = static_cast<int>(i);
        connect(offer, &QAction::triggered, this, [this, index] { reloadFile(index); });
        m_reloadOffers[i] = offer;
    }
}

DiskWatch::State DiffWin::diskState(int index) const
{
    return m_diskWatch->state(index);
}

// The notice follows the file's name in the title; a title that shows something else (a loading
// message, a problem) keeps it, and only the offer shows.
void DiffWin::showDiskState(int index)
{
    const size_t i = static_cast<size_t>(index);
    const DiskWatch::State state = m_diskWatch->state(index);
    m_titleSources[i].diskNotice =
        state == DiskWatch::State::Changed   ? QStringLiteral("(changed on disk)")
        : state == DiskWatch::State::Deleted ? QStringLiteral("(deleted on disk)")
                                             : QString();
    m_reloadOffers[i]->setVisible(state != DiskWatch::State::Unchanged);
    showTitles(-1);
}

} // namespace Tandor
