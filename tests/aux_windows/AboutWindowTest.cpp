// The About window driven offscreen: layout, dismissal by key and click, links, version, icon.
#include "UrlRecorder.h"
#include "app/App.h"
#include "aux_windows/AboutWindow.h"
#include "aux_windows/LinkLabel.h"
#include "aux_windows/TandorIcon.h"
#include "compare_window/FilledRect.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Shows the window modally and runs `dismiss` inside its modal loop; returns when showModal
// returns. A watchdog hides the window should `dismiss` fail to, so a fault cannot hang the test.
void runModal(AboutWindow *about, std::function<void()> dismiss)
{
    // Has to be queued before showModal(), which does not return until the window is gone from the
    // screen.
    QTimer::singleShot(0, about, std::move(dismiss));
    // With the window as context object, the timer's callback is dropped if the window is
    // destroyed first, so it cannot touch a dead window.
    QTimer::singleShot(5000, about, [about] {
        QWARN("About window still up after 5 s");
        about->hide();
    });
    about->showModal();
}

QColor textColour(const QWidget *w)
{
    // WindowText is the palette role a QLabel normally draws its text with.
    return w->palette().color(QPalette::WindowText);
}

} // namespace

// The slots share the window that AboutWindow::instance() returns, and Qt Test runs them in the
// order declared. The ones that destroy that window or redirect the icon lookup stand last, after
// the checks that need the normal window with its icon.
class AboutWindowTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void layout_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("rect");
        // Object name, then x, y, width and height. Canvas1, for example, is centred in the
        // window's 380 pixels: 126 + 128 leaves 126 on the right.
        const std::pair<const char *, QRect> rows[] = {
            {"Canvas1", {126, 19, 128, 128}},   {"AppNameTxt", {115, 162, 150, 30}},
            {"VerText", {115, 193, 150, 20}},   {"Label1", {74, 283, 232, 30}},
            {"Rectangle1", {10, 316, 360, 60}}, {"Label2", {20, 325, 60, 20}},
            {"Label3", {20, 353, 60, 20}},      {"URLText", {93, 325, 270, 20}},
            {"MailText", {93, 353, 138, 20}},   {"Rectangle2", {55, 215, 270, 58}},
            {"Label4", {65, 226, 250, 20}},     {"Label5", {65, 250, 250, 20}},
            {"Label6", {10, 385, 360, 16}},
        };
        for (const auto &[name, rect] : rows)
            QTest::newRow(name) << QString::fromLatin1(name) << rect;
    }

    void layout()
    {
        QFETCH(QString, name);
        QFETCH(QRect, rect);
        AboutWindow *about = AboutWindow::instance();
        // Looks the control up by object name, so renaming one in the window breaks its row here.
        auto *control = about->findChild<QWidget *>(name);
        QVERIFY(control);
        // geometry() counts from the parent widget. Label4 is expected at (65, 226) although it
        // lies over Rectangle2 at (55, 215); as a child of that rectangle it would be at (10, 11).
        QCOMPARE(control->geometry(), rect);
    }

    void windowAndTexts()
    {
        AboutWindow *about = AboutWindow::instance();
        QCOMPARE(about->windowTitle(), QStringLiteral("About Tandor"));
        // Equal minimum and maximum sizes are what make the window impossible to resize.
        QCOMPARE(about->minimumSize(), QSize(380, 400));
        QCOMPARE(about->maximumSize(), QSize(380, 400));
        QVERIFY(!(about->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(about->windowFlags() & Qt::WindowCloseButtonHint);

        QCOMPARE(about->AppNameTxt()->text(), QStringLiteral("Tandor"));
        QCOMPARE(about->Label2()->text(), QStringLiteral("Support:"));
        QCOMPARE(about->Label3()->text(), QStringLiteral("E-Mail:"));
        QCOMPARE(about->Label4()->text(), QStringLiteral("Text Compare Utility"));
        QCOMPARE(about->Label5()->text(), QStringLiteral("( with TextEncoding Support )"));
        QCOMPARE(about->Label6()->text(),
                 QStringLiteral("\"Click Anywhere\" or \"Hit Any Key\" to close this window."));
        // One line break means exactly two lines of text.
        QCOMPARE(about->Label1()->text().count(QLatin1Char('\n')), 1);
        QCOMPARE(about->Label3()->toolTip(),
                 QStringLiteral("ご質問だけでなく、ご意見ご感想などもどしどしお寄せください"));
        QCOMPARE(about->URLText()->toolTip(), QStringLiteral("Jump to the support page"));
        QCOMPARE(about->MailText()->toolTip(), QStringLiteral("Make new mail to the author"));
        // The casts give the list a single element type, which the range-for over a braced list
        // needs.
        for (QWidget *w : {(QWidget *)about->Canvas1(), (QWidget *)about->AppNameTxt(),
                           (QWidget *)about->Label1(), (QWidget *)about->Label4()})
            QVERIFY2(w->toolTip().isEmpty(), qPrintable(w->objectName()));

        // Fonts, colours and alignment that carry the window's look.
        QCOMPARE(about->AppNameTxt()->font().pixelSize(), 24);
        QVERIFY(about->Label6()->font().bold() && about->Label6()->font().italic());
        QCOMPARE(textColour(about->Label4()), QColor(0xFF, 0xFF, 0xFF));
        QCOMPARE(textColour(about->URLText()), QColor(0x00, 0x00, 0xFF));
        QVERIFY(about->URLText()->font().underline() && about->MailText()->font().underline());
        // The mask removes the vertical alignment bits, which would otherwise make the comparison
        // fail.
        QCOMPARE(about->Label2()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        QCOMPARE(about->Label6()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        QCOMPARE(about->Rectangle1()->fillColor(), QColor(0xFF, 0xFF, 0xFF));
        QCOMPARE(about->Rectangle1()->borderColor(), QColor(0x00, 0x00, 0x00));
        QCOMPARE(about->Rectangle2()->fillColor(), QColor(0x99, 0x99, 0x99));

        // The canvas is the only control that takes the focus, so it gets the keys.
        const QList<QWidget *> children = about->findChildren<QWidget *>();
        // Compares two truth values: taking focus must be true for Canvas1 and false for each
        // other child, nested ones included.
        for (QWidget *w : children)
            QCOMPARE(w->focusPolicy() != Qt::NoFocus, w == about->Canvas1());
        QVERIFY(!about->Canvas1()->pixmap().isNull()); // the icon of the source tree
    }

    void versionLine()
    {
        // An empty version still leaves the word and its trailing space.
        QCOMPARE(AboutWindow::versionLine(QString()), QStringLiteral("Version "));
        // TANDOR_VERSION_STRING has to be a string literal, because it is joined to "Version " at
        // compile time.
        QCOMPARE(AboutWindow::instance()->VerText()->text(),
                 QStringLiteral("Version " TANDOR_VERSION_STRING));
        QVERIFY(!AboutWindow::shortVersionString().isEmpty());
    }

    void keyAndClickHideAndReuse()
    {
        // A QPointer turns null if the window is destroyed, so the "about &&" checks below tell
        // hiding from deletion.
        QPointer<AboutWindow> about = AboutWindow::instance();

        // Starts as true so that the test also fails if the lambda never gets as far as reading
        // the event.
        bool keyAccepted = true;
        runModal(about, [&] {
            // A failure here leaves only the lambda, not the test function; the watchdog in
            // runModal() then ends the modal loop.
            QVERIFY(about->isVisible());
            QCOMPARE(QApplication::activeModalWidget(), about.data());
            // Built by hand because QTest::keyClick() gives no access to the event afterwards. A
            // QKeyEvent starts out accepted, so ending up unaccepted takes a deliberate ignore.
            QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
            QApplication::sendEvent(about->Canvas1(), &key);
            keyAccepted = key.isAccepted();
        });
        QVERIFY(about && about->isHidden());
        QVERIFY(!keyAccepted); // the key is not reported as handled
        QCOMPARE(AboutWindow::instance(), about.data());

        // Escape is a key like any other: it hides, it does not close.
        runModal(about, [&] { QTest::keyClick(about->Canvas1(), Qt::Key_Escape); });
        QVERIFY(about && about->isHidden());

        // The point (5, 5) is bare window: no control starts further left than x = 10 or higher
        // than y = 19.
        runModal(about, [&] { QTest::mouseClick(about, Qt::LeftButton, {}, QPoint(5, 5)); });
        QVERIFY(about && about->isHidden());

        // A press on a label, the icon or a rectangle reaches the window too.
        for (QWidget *w : {(QWidget *)about->AppNameTxt(), (QWidget *)about->Canvas1(),
                           (QWidget *)about->Rectangle2()}) {
            runModal(about, [&] { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(3, 3)); });
            QVERIFY2(about && about->isHidden(), qPrintable(w->objectName()));
        }
        // After all these rounds it is still the same object, so hiding keeps the window for the
        // next showing.
        QCOMPARE(AboutWindow::instance(), about.data());
        QCOMPARE(about->VerText()->text(), QStringLiteral("Version " TANDOR_VERSION_STRING));
    }

    void linksOpenWithoutHiding()
    {
        // Takes over both schemes while it lives, so that the clicks below start no browser or
        // mail program; its destructor gives them back.
        UrlRecorder recorder({QStringLiteral("https"), QStringLiteral("mailto")});
        AboutWindow *about = AboutWindow::instance();
        bool visibleAfterClicks = false;
        runModal(about, [&] {
            QTest::mouseClick(about->URLText(), Qt::LeftButton, {}, QPoint(3, 3));
            QTest::mouseClick(about->MailText(), Qt::LeftButton, {}, QPoint(3, 3));
            // Read inside the modal loop, before the hide() that is needed here because a click on
            // a link leaves the window up.
            visibleAfterClicks = about->isVisible();
            about->hide();
        });
        QVERIFY(visibleAfterClicks);
        // Checked first, as the indexes below need two entries.
        QCOMPARE(recorder.opened.size(), 2);
        QCOMPARE(recorder.opened[0], QUrl(about->URLText()->text()));
        QCOMPARE(recorder.opened[1].scheme(), QStringLiteral("mailto"));
        // In a mailto URL the path is the address itself, so it must equal the label's text.
        QCOMPARE(recorder.opened[1].path(), about->MailText()->text());
    }

    void fingerCursorOnceEntered()
    {
        LinkLabel *link = AboutWindow::instance()->URLText();
        // Qt sets this attribute once a widget has a cursor of its own. The check therefore
        // depends on no earlier slot having sent this link an Enter event.
        QVERIFY(!link->testAttribute(Qt::WA_SetCursor));
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QApplication::sendEvent(link, &enter);
        QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(link, &leave);
        // Leaving does not take the hand cursor away again.
        QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
    }

    void closeButtonEndsTheInstance()
    {
        QPointer<AboutWindow> about = AboutWindow::instance();
        runModal(about, [&] { about->close(); });
        // Closing deletes the window through a deferred event, and no event loop is running now to
        // deliver it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!about);
        // The next call must notice that the old window is gone and make a new one.
        QVERIFY(AboutWindow::instance());
    }

    void iconLookupRetriesUntilFound()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        TandorIconLookup::setFoldersForTesting({dir.path()});
        const QString file = dir.filePath(QStringLiteral("Tandor Icon.png"));

        // Earlier slots have already loaded an icon, so a null result also shows that changing the
        // folders drops the picture kept so far.
        QVERIFY(TandorIcon().isNull()); // missing
        {
            // The inner scope closes the file, so its bytes are written out before the next lookup
            // reads it.
            QFile broken(file);
            QVERIFY(broken.open(QIODevice::WriteOnly));
            broken.write("not a picture");
        }
        QVERIFY(TandorIcon().isNull()); // unreadable
        QFile::remove(file);
        QImage picture(128, 128, QImage::Format_ARGB32);
        picture.fill(Qt::yellow);
        QVERIFY(picture.save(file));
        QCOMPARE(TandorIcon().size(), QSize(128, 128)); // tried again and found
        // With the file gone, a picture can only come from the copy kept by the lookup before.
        QFile::remove(file);
        QVERIFY(!TandorIcon().isNull()); // kept

        // Stops the lookup from pointing at the temporary folder, which is removed when the
        // function returns.
        TandorIconLookup::setFoldersForTesting({});
    }

    void missingIconLeavesCanvasEmpty()
    {
        // The existing window already shows an icon. Only a new one asks the lookup again, and it
        // must be made after the folders are changed.
        delete AboutWindow::instance();
        QTemporaryDir empty;
        TandorIconLookup::setFoldersForTesting({empty.path()});
        AboutWindow *about = AboutWindow::instance();
        QVERIFY(about->Canvas1()->pixmap().isNull());
        // The canvas must pass keys on even when it has no picture.
        runModal(about, [&] { QTest::keyClick(about->Canvas1(), Qt::Key_Space); });
        QVERIFY(about->isHidden());
        // Removes the window without an icon, so a later instance() call does not hand it out.
        delete about;
        TandorIconLookup::setFoldersForTesting({});
    }
};

int main(int argc, char **argv)
{
    // The widgets need an application object before any of them is made. The status returned is
    // the number of failed tests.
    App app(argc, argv);
    AboutWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "AboutWindowTest.moc"
