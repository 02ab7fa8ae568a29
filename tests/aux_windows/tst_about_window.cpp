// The About window driven offscreen: layout, dismissal by key and click, links, version, icon.
#include "UrlRecorder.h"
#include "app/App.h"
#include "aux_windows/AboutWindow.h"
#include "aux_windows/TandorIcon.h"
#include "widgets/FilledRect.h"
#include "widgets/LinkLabel.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace Tandor;

namespace {

// Shows the window modally and runs `dismiss` inside its modal loop; returns when showModal
// returns. A watchdog hides the window should `dismiss` fail to, so a fault cannot hang the test.
void runModal(AboutWindow *about, std::function<void()> dismiss)
{
    // showModal() blocks, so the dismissal has to be waiting in the event queue before the call.
    QTimer::singleShot(0, about, std::move(dismiss));
    // Tied to the window as its context object, so destroying the window cancels the watchdog too.
    QTimer::singleShot(5000, about, [about] {
        QWARN("About window still up after 5 s");
        about->hide();
    });
    about->showModal();
}

QColor textColour(const QWidget *w)
{
    // Reads the colour from the palette and not from rendered pixels, so it works offscreen and
    // without antialiasing noise.
    return w->palette().color(QPalette::WindowText);
}

} // namespace

// The window under test belongs to the App made in main() and is fetched through aboutWindow() in
// each slot that needs it. It stays the same object from slot to slot until
// closeButtonEndsTheInstance(), so what one slot does to it is seen by the next. Slots run in the
// order declared, which keeps the destructive ones at the end.
class AboutWindowTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void layout_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("rect");
        // Rectangles are x, y, width, height. The name and version lines share x = 115 and width
        // 150, which centres them: 380 - 115 - 150 = 115.
        const std::pair<const char *, QRect> rows[] = {
            {"icon", {126, 19, 128, 128}},           {"appName", {115, 162, 150, 30}},
            {"version", {115, 193, 150, 20}},        {"copyrightLine", {74, 283, 232, 30}},
            {"supportFrame", {10, 316, 360, 60}},    {"supportCaption", {20, 325, 60, 20}},
            {"mailCaption", {20, 353, 60, 20}},      {"supportLink", {93, 325, 270, 20}},
            {"mailLink", {93, 353, 138, 20}},        {"descriptionFrame", {55, 215, 270, 58}},
            {"descriptionLine", {65, 226, 250, 20}}, {"encodingSupportLine", {65, 250, 250, 20}},
            {"dismissHint", {10, 385, 360, 16}},
        };
        // Each control becomes a data row of its own, so one misplaced control does not hide the
        // results for the others.
        for (const auto &[name, rect] : rows)
            QTest::newRow(name) << QString::fromLatin1(name) << rect;
    }

    void layout()
    {
        QFETCH(QString, name);
        QFETCH(QRect, rect);
        AboutWindow *about = App::instance()->aboutWindow();
        // The search goes by object name through all descendants and gives null if none matches,
        // hence the check before the pointer is used.
        auto *control = about->findChild<QWidget *>(name);
        QVERIFY(control);
        // Positions are relative to the parent. descriptionLine at (65, 226) is drawn over
        // descriptionFrame at (55, 215) but is not placed relative to it, which would give (10,
        // 11).
        QCOMPARE(control->geometry(), rect);
    }

    void windowAndTexts()
    {
        AboutWindow *about = App::instance()->aboutWindow();
        QCOMPARE(about->windowTitle(), QStringLiteral("About Tandor"));
        // The size is fixed by making both limits the same; changing one alone would make the
        // window resizable.
        QCOMPARE(about->minimumSize(), QSize(380, 400));
        QCOMPARE(about->maximumSize(), QSize(380, 400));
        QVERIFY(!(about->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(about->windowFlags() & Qt::WindowCloseButtonHint);

        QCOMPARE(about->appName()->text(), QStringLiteral("Tandor"));
        QCOMPARE(about->supportCaption()->text(), QStringLiteral("Support:"));
        QCOMPARE(about->mailCaption()->text(), QStringLiteral("E-Mail:"));
        QCOMPARE(about->descriptionLine()->text(), QStringLiteral("Text Compare Utility"));
        QCOMPARE(about->encodingSupportLine()->text(),
                 QStringLiteral("( with TextEncoding Support )"));
        QCOMPARE(about->dismissHint()->text(),
                 QStringLiteral("\"Click Anywhere\" or \"Hit Any Key\" to close this window."));
        // Counts line breaks and not the wording, so the text may change as long as it stays on
        // two lines.
        QCOMPARE(about->copyrightLine()->text().count(QLatin1Char('\n')), 1);
        QCOMPARE(about->mailCaption()->toolTip(),
                 QStringLiteral("ご質問だけでなく、ご意見ご感想などもどしどしお寄せください"));
        QCOMPARE(about->supportLink()->toolTip(), QStringLiteral("Jump to the support page"));
        QCOMPARE(about->mailLink()->toolTip(), QStringLiteral("Make new mail to the author"));
        // These four must have no tooltip, in contrast to the caption and links above. The casts
        // give the braced list one common type.
        for (QWidget *w : {(QWidget *)about->icon(), (QWidget *)about->appName(),
                           (QWidget *)about->copyrightLine(), (QWidget *)about->descriptionLine()})
            QVERIFY2(w->toolTip().isEmpty(), qPrintable(w->objectName()));

        // Fonts, colours and alignment that carry the window's look.
        QCOMPARE(about->appName()->font().pixelSize(), 24);
        QVERIFY(about->dismissHint()->font().bold() && about->dismissHint()->font().italic());
        QCOMPARE(textColour(about->descriptionLine()), QColor(0xFF, 0xFF, 0xFF));
        QCOMPARE(textColour(about->supportLink()), QColor(0x00, 0x00, 0xFF));
        QVERIFY(about->supportLink()->font().underline() && about->mailLink()->font().underline());
        // Only the horizontal bits are compared, as alignment() also carries the vertical ones.
        QCOMPARE(about->supportCaption()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        QCOMPARE(about->dismissHint()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        QCOMPARE(about->supportFrame()->fillColor(), QColor(0xFF, 0xFF, 0xFF));
        QCOMPARE(about->supportFrame()->borderColor(), QColor(0x00, 0x00, 0x00));
        QCOMPARE(about->descriptionFrame()->fillColor(), QColor(0x99, 0x99, 0x99));

        // The canvas is the only control that takes the focus, so it gets the keys.
        const QList<QWidget *> children = about->findChildren<QWidget *>();
        // Both sides are truth values, so this fails if the icon cannot take the focus and also if
        // another child can.
        for (QWidget *w : children)
            QCOMPARE(w->focusPolicy() != Qt::NoFocus, w == about->icon());
        QVERIFY(!about->icon()->pixmap().isNull()); // the icon of the source tree
    }

    void versionLine()
    {
        // With no version to show, the prefix remains, including its space.
        QCOMPARE(AboutWindow::versionLine(QString()), QStringLiteral("Version "));
        // The macro must expand to a string literal for the compile-time joining with "Version "
        // to work.
        QCOMPARE(App::instance()->aboutWindow()->version()->text(),
                 QStringLiteral("Version " TANDOR_VERSION_STRING));
        QVERIFY(!AboutWindow::shortVersionString().isEmpty());
    }

    void keyAndClickHideAndReuse()
    {
        // Tracks deletion: were the window destroyed on hiding, the pointer would be null and the
        // checks below would fail without touching freed memory.
        QPointer<AboutWindow> about = App::instance()->aboutWindow();

        // The opposite of the expected result, so a lambda that stops early cannot pass by
        // accident.
        bool keyAccepted = true;
        runModal(about, [&] {
            // In a lambda, QVERIFY returns from the lambda alone. The window then stays up until
            // the watchdog in runModal() hides it.
            QVERIFY(about->isVisible());
            QCOMPARE(QApplication::activeModalWidget(), about.data());
            QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
            // Delivered at once, so the accepted flag can be read on the next line. A key that the
            // icon ignores is offered by Qt to its parent.
            QApplication::sendEvent(about->icon(), &key);
            keyAccepted = key.isAccepted();
        });
        QVERIFY(about && about->isHidden());
        QVERIFY(!keyAccepted); // the key is not reported as handled
        QCOMPARE(App::instance()->aboutWindow(), about.data());

        // Escape is a key like any other: it hides, it does not close.
        runModal(about, [&] { QTest::keyClick(about->icon(), Qt::Key_Escape); });
        QVERIFY(about && about->isHidden());

        // Hits the window itself, since the controls begin at x = 10 and y = 19.
        runModal(about, [&] { QTest::mouseClick(about, Qt::LeftButton, {}, QPoint(5, 5)); });
        QVERIFY(about && about->isHidden());

        // A press on a label, the icon or a rectangle reaches the window too.
        for (QWidget *w : {(QWidget *)about->appName(), (QWidget *)about->icon(),
                           (QWidget *)about->descriptionFrame()}) {
            // runModal() returns before the next turn of the loop, so capturing w by reference is
            // sound. The point (3, 3) is counted from the control's own corner.
            runModal(about, [&] { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(3, 3)); });
            QVERIFY2(about && about->isHidden(), qPrintable(w->objectName()));
        }
        // Three kinds of dismissal later, App still hands out the same window.
        QCOMPARE(App::instance()->aboutWindow(), about.data());
        QCOMPARE(about->version()->text(), QStringLiteral("Version " TANDOR_VERSION_STRING));
    }

    void linksOpenWithoutHiding()
    {
        // Lives to the end of the function and catches both schemes for that time, so nothing is
        // opened on the machine running the test.
        UrlRecorder recorder({QStringLiteral("https"), QStringLiteral("mailto")});
        AboutWindow *about = App::instance()->aboutWindow();
        bool visibleAfterClicks = false;
        runModal(about, [&] {
            QTest::mouseClick(about->supportLink(), Qt::LeftButton, {}, QPoint(3, 3));
            QTest::mouseClick(about->mailLink(), Qt::LeftButton, {}, QPoint(3, 3));
            // Has to be sampled before hide(). As it starts out false, a lambda that never runs
            // fails the test.
            visibleAfterClicks = about->isVisible();
            about->hide();
        });
        QVERIFY(visibleAfterClicks);
        QCOMPARE(recorder.opened.size(), 2);
        // The web link opens exactly the text it shows, while the mail link below adds the mailto
        // scheme to its text.
        QCOMPARE(recorder.opened[0], QUrl(about->supportLink()->text()));
        QCOMPARE(recorder.opened[1].scheme(), QStringLiteral("mailto"));
        QCOMPARE(recorder.opened[1].path(), about->mailLink()->text());
    }

    void fingerCursorOnceEntered()
    {
        LinkLabel *link = App::instance()->aboutWindow()->supportLink();
        // The attribute is set by Qt when a widget is given its own cursor, so the link must still
        // be untouched by Enter events at this point.
        QVERIFY(!link->testAttribute(Qt::WA_SetCursor));
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QApplication::sendEvent(link, &enter);
        QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(link, &leave);
        // The cursor set on entering remains after the Leave event.
        QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
    }

    void closeButtonEndsTheInstance()
    {
        QPointer<AboutWindow> about = App::instance()->aboutWindow();
        // Unlike a key or a click, which only hide, close() has to end the window's life.
        runModal(about, [&] { about->close(); });
        // Delivers the pending deletion, as the modal loop is over and would not do it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!about);
        // App must not hold on to the deleted window; asking again gives a new one, which the
        // later slots can use.
        QVERIFY(App::instance()->aboutWindow());
    }

    void iconLookupRetriesUntilFound()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        TandorIconLookup::setFoldersForTesting({dir.path()});
        const QString file = dir.filePath(QStringLiteral("Tandor Icon.png"));

        // An icon was found in earlier slots, so setting new folders must also forget that one.
        QVERIFY(TandorIcon().isNull()); // missing
        {
            // The block ends the QFile's life and thereby flushes and closes it before the lookup
            // tries to read it.
            QFile broken(file);
            QVERIFY(broken.open(QIODevice::WriteOnly));
            broken.write("not a picture");
        }
        QVERIFY(TandorIcon().isNull()); // unreadable
        QFile::remove(file);
        QImage picture(128, 128, QImage::Format_ARGB32);
        picture.fill(Qt::yellow);
        QVERIFY(picture.save(file));
        // Neither failure above was remembered: a lookup that found nothing must search again the
        // next time.
        QCOMPARE(TandorIcon().size(), QSize(128, 128)); // tried again and found
        QFile::remove(file);
        // A success, on the other hand, is remembered, since the file no longer exists here.
        QVERIFY(!TandorIcon().isNull()); // kept

        // Takes the temporary folder out of the lookup before dir deletes it.
        TandorIconLookup::setFoldersForTesting({});
    }

    void missingIconLeavesCanvasEmpty()
    {
        // Forces a new window to be built, because the present one already has its picture. The
        // folders are switched before the next aboutWindow() call.
        delete App::instance()->aboutWindow();
        QTemporaryDir empty;
        TandorIconLookup::setFoldersForTesting({empty.path()});
        AboutWindow *about = App::instance()->aboutWindow();
        QVERIFY(about->icon()->pixmap().isNull());
        // Shows that key handling does not depend on the picture being there.
        runModal(about, [&] { QTest::keyClick(about->icon(), Qt::Key_Space); });
        QVERIFY(about->isHidden());
        // The window without a picture is destroyed, so that App does not offer it to anyone who
        // asks later.
        delete about;
        TandorIconLookup::setFoldersForTesting({});
    }
};

int main(int argc, char **argv)
{
    // Must exist before the test object runs, since the slots go through App::instance(). A return
    // value of 0 from qExec() means that no test failed.
    App app(argc, argv);
    AboutWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_about_window.moc"
