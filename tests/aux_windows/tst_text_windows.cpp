// The Manual and Copyright windows driven offscreen: texts, close rule, menu, anchors, links.
#include "UrlRecorder.h"
#include "app/App.h"
#include "aux_windows/AuxTexts.h"
#include "aux_windows/CopyrightWindow.h"
#include "aux_windows/ManualWindow.h"
#include "widgets/LinkLabel.h"

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

using namespace Tandor;

namespace {

// Drives the two real windows, fetched from App, and checks their geometry, texts, hiding and link
// clicks. The windows live on from one test to the next, and so do their size and visibility. A
// test that depends on a size therefore sets it first, except manualWindow, which reads the
// opening size and has to run before another test resizes that window. The close test names its
// window by a string; the helpers here turn that into a window, show it and find its main text by
// object name.
QAbstractScrollArea *mainTextArea(QMainWindow *w)
{
    const QString name = qobject_cast<ManualWindow *>(w) ? QStringLiteral("manualText")
                                                         : QStringLiteral("licenseText");
    return w->centralWidget()->findChild<QAbstractScrollArea *>(name);
}

QMainWindow *window(const QString &which)
{
    if (which == QLatin1String("Manual"))
        return App::instance()->manualWindow();
    return App::instance()->copyrightWindow();
}

// QMainWindow has no showAndRaise, hence the casts; w must be one of the two windows.
void showAndRaise(QMainWindow *w)
{
    if (auto *help = qobject_cast<ManualWindow *>(w))
        help->showAndRaise();
    else
        qobject_cast<CopyrightWindow *>(w)->showAndRaise();
}

} // namespace

class TextWindowsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void manualWindow()
    {
        ManualWindow *help = App::instance()->manualWindow();
        help->showAndRaise();
        QCOMPARE(help->windowTitle(), QStringLiteral("Manual"));
        QCOMPARE(help->centralWidget()->size(), QSize(400, 400));
        QCOMPARE(help->manualText()->geometry(), QRect(0, 0, 400, 385));
        // One paragraph per stored line, the no-break spaces kept (toPlainText would turn them
        // into ordinary spaces).
        const QStringList paragraphs = AuxTexts::manual().split(QLatin1Char('\r'));
        const QTextDocument *doc = help->manualText()->document();
        // Checked before the loop, since a block number past the end would give an empty text
        // rather than an error.
        QCOMPARE(doc->blockCount(), paragraphs.size());
        for (int i = 0; i < paragraphs.size(); ++i)
            QCOMPARE(doc->findBlockByNumber(i).text(), paragraphs[i]);

        // Anchored to all four edges, keeping the 15-pixel strip below it; 64 x 64 at least.
        help->resize(1, 1);
        // Qt raises the 1 x 1 request to the window's minimum size; the text then gets 64 - 15 =
        // 49 of the height.
        QCOMPARE(help->centralWidget()->size(), QSize(64, 64));
        QCOMPARE(help->manualText()->geometry(), QRect(0, 0, 64, 49));
        // resize() counts the menu bar too, so its height is added to leave the central widget 300
        // high, of which 300 - 15 = 285 go to the text.
        help->resize(500, 300 + help->menuBar()->height());
        QCOMPARE(help->manualText()->geometry(), QRect(0, 0, 500, 285));
    }

    void textAreasAreReadOnly()
    {
        CopyrightWindow *license = App::instance()->copyrightWindow();
        const QList<QAbstractScrollArea *> areas{App::instance()->manualWindow()->manualText(),
                                                 license->licenseText(), license->codeCreditText(),
                                                 license->makersNoteText()};
        for (QAbstractScrollArea *area : areas) {
            // The list mixes QTextEdit and QPlainTextEdit, whose common base QAbstractScrollArea
            // has no isReadOnly(); an area of a third kind would end in a null pointer here.
            const bool readOnly = qobject_cast<QTextEdit *>(area)
                                      ? qobject_cast<QTextEdit *>(area)->isReadOnly()
                                      : qobject_cast<QPlainTextEdit *>(area)->isReadOnly();
            QVERIFY(readOnly);
            QCOMPARE(area->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
            QCOMPARE(area->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
            // A bit test, so that wider policies such as Qt::StrongFocus, which include TabFocus,
            // pass as well.
            QVERIFY(area->focusPolicy() & Qt::TabFocus);
            QCOMPARE(area->palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0xFF));
            QCOMPARE(area->palette().color(QPalette::Text), QColor(0x00, 0x00, 0x00));
        }
        // The stored text ends its lines with \r while toPlainText() gives \n, so the expected
        // text goes through forDisplay first.
        QCOMPARE(license->licenseText()->toPlainText(), AuxTexts::forDisplay(AuxTexts::license()));
    }

    void closeHidesAndKeepsScrollAndSize_data()
    {
        QTest::addColumn<QString>("which");
        QTest::newRow("Manual") << QStringLiteral("Manual");
        QTest::newRow("Copyright") << QStringLiteral("Copyright");
    }

    void closeHidesAndKeepsScrollAndSize()
    {
        QFETCH(QString, which);
        // Becomes null if the window is deleted, which is what the check after the close relies
        // on.
        QPointer<QMainWindow> w = window(which);
        showAndRaise(w);
        // At the smallest size the text overflows its area, which gives the scroll bar a range to
        // move in.
        w->resize(w->minimumSize());
        QScrollBar *bar = mainTextArea(w)->verticalScrollBar();
        // Keeps the halfway value clear of both ends: a maximum of 3 gives 1, while a maximum of 1
        // would give 0, the same as a bar that was reset.
        QVERIFY(bar->maximum() > 2);
        bar->setValue(bar->maximum() / 2);
        const int scroll = bar->value();
        const QSize size = w->size();

        QVERIFY(!w->close()); // refused: hidden instead
        // A deleteLater() would otherwise wait for the event loop, and the window would seem to
        // have survived.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(w);
        QVERIFY(w->isHidden());
        QCOMPARE(window(which), w.data());

        showAndRaise(window(which));
        QVERIFY(w->isVisible());
        QCOMPARE(w->size(), size);
        QCOMPARE(mainTextArea(w)->verticalScrollBar()->value(), scroll);
    }

    void fileCloseHidesCopyright()
    {
        QWidget comparison; // stands in for the comparison window
        comparison.show();
        CopyrightWindow *license = App::instance()->copyrightWindow();
        license->showAndRaise();

        QAction *fileClose = license->menuItem(QStringLiteral("FileClose"));
        // Triggering a disabled action does nothing, so this tells a disabled item from one that
        // fails to hide the window.
        QVERIFY(fileClose && fileClose->isEnabled());
        fileClose->trigger();
        QVERIFY(license->isHidden());
        QCOMPARE(App::instance()->copyrightWindow(), license);
        QVERIFY(comparison.isVisible());
        QVERIFY(!App::instance()->isQuitting());
        // The Help items act only in the comparison window.
        for (const char *item : {"HelpAbout", "HelpHelp", "HelpLicense"})
            QVERIFY2(!license->menuItem(QString::fromLatin1(item))->isEnabled(), item);
    }

    void copyrightAtMinimumSize()
    {
        CopyrightWindow *license = App::instance()->copyrightWindow();
        license->showAndRaise();
        license->resize(1, 1);
        QCOMPARE(license->centralWidget()->size(), QSize(400, 500));
        // Agrees with the anchor table below: a 600 x 686 area gives a 560 x 278 text, so the
        // margins take 40 and 408, and 400 x 500 leaves 360 x 92.
        QCOMPARE(license->licenseText()->size(), QSize(360, 92));
    }

    void copyrightAnchors_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("index");   // element of a control array, else 0
        QTest::addColumn<QRect>("grown"); // after the window grew 50 wider and 100 taller
        // Positions are relative to the parent, for a central widget of 600 x 686. The licence
        // text ends at 74 + 278 = 352, and creditHeading2 starts 14 below it.
        const std::tuple<const char *, int, QRect> rows[] = {
            {"licenseText", 0, {20, 74, 560, 278}},    {"creditHeading1", 0, {20, 14, 560, 18}},
            {"creditHeading2", 0, {20, 366, 560, 18}}, {"codeCreditText", 0, {20, 425, 560, 84}},
            {"creditHeading3", 0, {20, 525, 560, 18}}, {"makersNoteText", 0, {20, 584, 560, 84}},
            {"mailLink", 0, {80, 33, 240, 20}},        {"webLink", 0, {80, 53, 311, 20}},
            {"mailLink", 1, {80, 384, 265, 20}},       {"webLink", 1, {80, 404, 230, 20}},
            {"mailLink", 2, {80, 543, 250, 20}},       {"webLink", 2, {80, 563, 301, 20}},
            {"linkCaption1", 0, {35, 33, 40, 20}},     {"linkCaption2", 0, {35, 53, 40, 20}},
            {"linkCaption3", 0, {35, 384, 40, 20}},    {"linkCaption4", 0, {35, 404, 40, 20}},
            {"linkCaption5", 0, {35, 543, 40, 20}},    {"linkCaption6", 0, {35, 463, 40, 20}},
        };
        // The index in the row name, as in mailLink(1), keeps rows with the same control name
        // apart.
        for (const auto &[name, index, rect] : rows)
            QTest::addRow("%s(%d)", name, index) << QString::fromLatin1(name) << index << rect;
    }

    void copyrightAnchors()
    {
        QFETCH(QString, name);
        QFETCH(int, index);
        QFETCH(QRect, grown);
        CopyrightWindow *license = App::instance()->copyrightWindow();
        license->showAndRaise();
        license->resize(550, 586 + license->menuBar()->height());
        QCOMPARE(license->centralWidget()->size(), QSize(550, 586));
        // Elements of a control array share one object name, so the index relies on findChildren
        // returning them in the order of the array.
        const QList<QWidget *> named = license->centralWidget()->findChildren<QWidget *>(name);
        QVERIFY(index < named.size());
        QWidget *control = named[index];
        // Read from the live control, not from the table, and only once the central widget is
        // known to have its 550 x 586.
        const QRect design = control->geometry();

        license->resize(600, 686 + license->menuBar()->height());
        QCOMPARE(control->geometry(), grown);
        license->resize(550, 586 + license->menuBar()->height());
        // Shrinking back must restore the first geometry exactly, so anchoring may not drift from
        // one resize to the next.
        QCOMPARE(control->geometry(), design);
    }

    void copyrightTexts()
    {
        CopyrightWindow *license = App::instance()->copyrightWindow();
        QCOMPARE(license->windowTitle(), QStringLiteral("Copyright"));
        for (int n : {0, 2, 4})
            QCOMPARE(license->linkCaption(n)->text(), QStringLiteral("(Mail)"));
        for (int n : {1, 3, 5})
            QCOMPARE(license->linkCaption(n)->text(), QStringLiteral("(URL)"));
        // The stored heading has \r at this place; the label must show \n instead.
        QVERIFY(license->creditHeading(2)->text().startsWith(
            QStringLiteral("(3) Japanese version by:\n")));
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(license->mailLink(i)->palette().color(QPalette::WindowText),
                     QColor(0x00, 0x00, 0xFF));
            QVERIFY(license->webLink(i)->font().underline());
            // The heading shows its first line only: the label is aligned to the top.
            QVERIFY(license->creditHeading(i)->alignment() & Qt::AlignTop);
        }
    }

    void linksHandTheWholeText()
    {
        UrlRecorder recorder({QStringLiteral("https"), QStringLiteral("mailto")});
        CopyrightWindow *license = App::instance()->copyrightWindow();
        license->showAndRaise();
        for (int i = 0; i < 3; ++i) {
            // Emptied for each credit, so that the counts of 1 after the mail click and 2 after
            // the web click hold in every round.
            recorder.opened.clear();
            QTest::mouseClick(license->mailLink(i), Qt::LeftButton, {}, QPoint(3, 3));
            QCOMPARE(recorder.opened.size(), 1);
            const QUrl mail = recorder.opened[0];
            QCOMPARE(mail.scheme(), QStringLiteral("mailto"));
            QVERIFY(license->mailLink(i)->text().contains(QLatin1Char('<')));
            // A URL may hold the spaces and angle brackets percent-encoded, so the path is decoded
            // before it is compared with the label, name included.
            QCOMPARE(mail.path(QUrl::FullyDecoded), license->mailLink(i)->text());

            QTest::mouseClick(license->webLink(i), Qt::LeftButton, {}, QPoint(3, 3));
            QCOMPARE(recorder.opened.size(), 2);
            QCOMPARE(recorder.opened[1], QUrl(license->webLink(i)->text()));
        }
        QVERIFY(license->isVisible());
    }
};

int main(int argc, char **argv)
{
    // Has to exist before the tests run, as they reach the windows through App::instance();
    // declared first, it is also destroyed last.
    App app(argc, argv);
    TextWindowsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_text_windows.moc"
