// "All lines same !!" and the line endings note on their own, over a comparison of two panes
// without the window: shown for each result as it comes, and the note kept beside the banner as
// the banner moves.

#include "compare_window/PairComparison.h"
#include "compare_window/SameTextsBanner.h"
#include "compare_window/TextPane.h"
#include "widgets/EdgeLocks.h"
#include "widgets/ModeTimer.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace Tandor;

namespace {

struct Frame
{
    QWidget content;
    QWidget *background = new QWidget(&content);
    std::array<TextPane *, 2> panes{new TextPane(0, background), new TextPane(1, background)};
    EdgeLocks locks{&content, QSize(672, 500)};
    PairComparison comparison{{panes[0], panes[1]}};
    SameTextsBanner banner{comparison, background, locks};

    Frame()
    {
        content.resize(672, 500);
        background->setGeometry(2, 2, 668, 496);
        comparison.pollTimer()->setMode(ModeTimer::Off);
        content.show();
    }
    void compareTexts(const QString &a, const QString &b)
    {
        panes[0]->setText(a);
        panes[1]->setText(b);
        comparison.quietPeriodTimer()->setMode(ModeTimer::Off);
        comparison.poll();
    }
    QPushButton *shownBanner() const
    {
        return background->findChild<QPushButton *>(QStringLiteral("sameTextsBanner"));
    }
    QLabel *note() const
    {
        return background->findChild<QLabel *>(QStringLiteral("lineEndingsNote"));
    }
};

} // namespace

class tst_same_texts_banner : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each result decides alone: the banner and the note come and go with the texts compared.
    void followsEachResult()
    {
        Frame f;
        QPushButton *banner = f.shownBanner();
        QLabel *note = f.note();
        QVERIFY(banner && note);
        QVERIFY(banner->isHidden() && note->isHidden());

        const QString crlfTip = QStringLiteral("Text A ends its lines with CR LF, text B with LF.");
        const struct
        {
            const char *a;
            const char *b;
            bool same;
            QString tip;
        } steps[] = {
            {"one\r\ntwo\r\n", "one\ntwo\n", true, crlfTip},
            {"one\r\ntwo\r\n", "one\nthree\n", false, QString()},
            {"one\ntwo\n", "one\ntwo\n", true, QString()},
            {"one\r\ntwo\r\n", "one\ntwo\n", true, crlfTip},
        };
        for (const auto &step : steps) {
            f.compareTexts(QString::fromLatin1(step.a), QString::fromLatin1(step.b));
            QCOMPARE(banner->isVisible(), step.same);
            QCOMPARE(note->isVisible(), !step.tip.isEmpty());
            QCOMPARE(banner->toolTip(), step.tip);
            QCOMPARE(note->toolTip(), step.tip);
        }
        // An out-of-date result leaves both as they are until the next result.
        f.panes[1]->setText(QStringLiteral("other"));
        QVERIFY(banner->isVisible() && note->isVisible());
    }

    // The note keeps its distance to the banner's right edge, on the banner's row.
    void noteKeepsBesideTheBanner()
    {
        Frame f;
        const auto gap = [&f] {
            return f.note()->geometry().left() - f.shownBanner()->geometry().right();
        };
        const int designGap = gap();
        QVERIFY(designGap > 0);
        for (int left : {100, 400, 273}) {
            f.banner.setLeft(left);
            QCOMPARE(f.locks.contentRect(f.shownBanner()).left(), left);
            QCOMPARE(gap(), designGap);
            const QRect banner = f.shownBanner()->geometry();
            QVERIFY(f.note()->geometry().top() > banner.top());
            QVERIFY(f.note()->geometry().bottom() < banner.bottom());
        }
    }
};

QTEST_MAIN(tst_same_texts_banner)
#include "tst_same_texts_banner.moc"
