// The notice that a window went full screen, as a user meets it: typing on
// into the window that just went full screen, under window managers with
// and without a compositor. The notice shows its card for its two seconds
// and nothing around it, and takes neither the keys nor the focus.
#include "tests/e2e_wms/OtherDesktop.h"
#include "tests/support/X11TestTools.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPainterPath>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace orbitshelf::test;

namespace {

struct NoticeCase {
    const char* name;
    WindowManager manager;
    bool picom;
    // A push to the bottom edge while the notice shows, with Auto Hide on.
    bool pushToEdge;
};

void PrintTo(const NoticeCase& c, std::ostream* out)
{
    *out << c.name;
}

// On the test's 1920x1080 screen the notice stands in the middle 0.7 of
// the screen (1344x756 at 288,162); its card is the 400 px at that
// rectangle's centre, painted on its bottom 220 rows with rounded corners.
const QRect kCard(760, 698, 400, 220);
const QColor kTerminal(0xc0, 0x80, 0x40);

bool insideCard(QPoint p)
{
    // The card's corners are rounded with a radius of 10; a pixel on the
    // edge may be blended.
    static const QPainterPath card = [] {
        QPainterPath path;
        path.addRoundedRect(QRectF(760, 162, 400, 756).adjusted(-1, -1, 1, 1), 11, 11);
        return path.intersected([] {
            QPainterPath rows;
            rows.addRect(QRectF(kCard).adjusted(-1, -1, 1, 1));
            return rows;
        }());
    }();
    return card.contains(QPointF(p) + QPointF(0.5, 0.5));
}

// The card's backdrop shows at this point: black where nothing composites
// (the card's half-transparent black is drawn as it is), the terminal's
// colour half darkened where something does.
bool cardShownAt(const QColor& c)
{
    const auto near = [](int a, int b) { return std::abs(a - b) <= 12; };
    return c == QColor(Qt::black)
        || (near(c.red(), kTerminal.red() / 2) && near(c.green(), kTerminal.green() / 2)
            && near(c.blue(), kTerminal.blue() / 2));
}

bool white(const QColor& c)
{
    return c.red() > 200 && c.green() > 200 && c.blue() > 200;
}

class FullScreenNotice : public ::testing::TestWithParam<NoticeCase> { };

TEST_P(FullScreenNotice, ShowsItsCardAloneForTwoSecondsAndTakesNoKeys)
{
    const NoticeCase& c = GetParam();
    OtherDesktop desktop(c.manager);
    ASSERT_FALSE(desktop.failed(c.manager)) << XvfbSession::lastError().toStdString();
    std::unique_ptr<Picom> picom;
    if (c.picom) {
        picom = Picom::start();
        ASSERT_TRUE(picom) << Picom::lastError().toStdString();
    }
    const bool composited = compositorRuns();
    ColouredRoot root;
    DockRun run;
    ASSERT_GT(run.start(), 0);
    ASSERT_TRUE(waitForKind(run, LoggedBarItem::mainButton)) << run.log().toStdString();
    // icewm and xfwm4 hold Alt+Tab: the notice telling so, above every
    // window for its 10 s, would show in the pictures compared.
    if (c.manager != WindowManager::openbox) {
        ASSERT_TRUE(waitUntil([&] { return run.log().contains(QLatin1String("taken hot keys told")); }));
        ASSERT_TRUE(
            waitUntil([] { return visibleWindowsNamed(QStringLiteral("orbitShelf notice")).isEmpty(); },
                std::chrono::seconds(15)));
    }
    if (c.pushToEdge) {
        const QRect dock = windowGeometry(waitForWindow(QStringLiteral("orbitShelf dock")));
        ASSERT_TRUE(turnAutoHideOn(run)) << "the dock window stands at " << dock.x() << "," << dock.y() << " "
                                         << dock.width() << "x" << dock.height() << "\n"
                                         << run.log().toStdString();
    }
    movePointer(QPoint(960, 400));

    // Whatever reaches the terminal goes to a file; nothing shows on it (no
    // echo, and text, cursor and background in one colour), so the screen
    // after the notice is the screen it covered.
    QTemporaryDir folder;
    const QString typed = folder.filePath(QStringLiteral("typed"));
    Clients clients;
    const QString title = QStringLiteral("typed into");
    const QString colour = kTerminal.name();
    const auto term = clients.program(QStringLiteral("xterm"),
        { "-T", title, "-geometry", "80x20+100+100", "-bg", colour, "-fg", colour, "-cr", colour, "-e",
            "/bin/sh", "-c", QStringLiteral("stty -echo; exec cat > '%1'").arg(typed) },
        title);
    ASSERT_FALSE(term.id.isEmpty());
    xdotool({ "windowactivate", "--sync", term.id });
    ASSERT_TRUE(waitUntil([&] { return activeWindow() == term.id; }));

    // Each word and a Return, 0.1 s apart (xdotool's "type" takes all
    // that follows it as text, so a shell runs one xdotool a word).
    QStringList words;
    for (int i = 1; i <= 25; ++i)
        words << QStringLiteral("word%1").arg(i, 2, 10, QLatin1Char('0'));
    const qint64 typist = spawn(QStringLiteral("/bin/sh"),
        { "-c",
            QStringLiteral(
                "for w in %1; do xdotool type --delay 10 \"$w\"; xdotool key Return; sleep 0.1; done")
                .arg(words.join(QLatin1Char(' '))) });
    ASSERT_GT(typist, 0);
    runTool(QStringLiteral("wmctrl"), { "-i", "-r", term.id, "-b", "add,fullscreen" });
    QElapsedTimer sinceFullScreen;
    sinceFullScreen.start();

    const qsizetype mark = run.log().size();
    int samples = 0;
    QStringList otherActive;
    // The card is seen from one look to another: it came after the last
    // look without it (`notYet`) and went before `gone`. Looks come as a
    // busy machine lets them, so only what the looks prove fails the test.
    std::optional<qint64> firstSeen, lastSeen, gone;
    qint64 notYet = 0;
    bool pushed = false;
    QImage during;
    bool typingDone = false;
    waitUntil(
        [&] {
            typingDone = typingDone || childEnded(typist);
            ++samples;
            const QString active = activeWindow();
            // icewm raises its own taskbar at the edge of a full-screen
            // window and makes it the active one, with or without the bar.
            const bool wmPanel = pushed && c.manager == WindowManager::icewm
                && property(active, QStringLiteral("WM_CLASS")).contains(QLatin1String("icewm"));
            if (active != term.id && !wmPanel)
                otherActive << QStringLiteral("%1 ms: %2 \"%3\" %4 %5")
                                   .arg(sinceFullScreen.elapsed())
                                   .arg(active, xdotool({ "getwindowname", active }),
                                       property(active, QStringLiteral("WM_CLASS")),
                                       property(active, QStringLiteral("_NET_WM_PID")));
            const bool shown = cardShownAt(shownAt(kCard.topLeft() + QPoint(10, 7)));
            const qint64 now = sinceFullScreen.elapsed();
            if (shown) {
                firstSeen = firstSeen.value_or(now);
                lastSeen = now;
                gone.reset();
            } else if (firstSeen && !gone) {
                gone = now;
            } else if (!firstSeen) {
                notYet = now;
            }
            // The picture first: icewm raises its taskbar at the pushed edge.
            if (shown && during.isNull() && now - *firstSeen > 500) {
                during = rootImage(kScreen);
            } else if (shown && !during.isNull() && c.pushToEdge && !pushed) {
                fakeMoves({ QPoint(300, 1040), QPoint(300, 1079) }, std::chrono::milliseconds(20));
                pushed = true;
            }
            return typingDone && gone && now - *gone > 1000;
        },
        std::chrono::seconds(15), std::chrono::milliseconds(20));
    screenshot(QStringLiteral("%1-fullscreen-notice-gone").arg(QLatin1String(c.name)));

    EXPECT_TRUE(waitUntil([&] { return readText(typed).split('\n', Qt::SkipEmptyParts) == words; }))
        << readText(typed).split('\n', Qt::SkipEmptyParts).size() << " of 25 words arrived:\n"
        << readText(typed).toStdString();
    EXPECT_TRUE(otherActive.isEmpty())
        << otherActive.size() << " of " << samples << " samples had another active window than the terminal ("
        << term.id.toStdString() << "), first " << otherActive.mid(0, 5).join(", ").toStdString();
    ASSERT_TRUE(firstSeen) << "the notice's card never showed";
    ASSERT_TRUE(gone) << "the notice's card did not go";
    const std::string seen = QStringLiteral("not yet at %1 ms, seen from %2 to %3 ms, gone at %4 ms")
                                 .arg(notYet)
                                 .arg(*firstSeen)
                                 .arg(*lastSeen)
                                 .arg(*gone)
                                 .toStdString();
    EXPECT_LT(notYet, 1000) << "from full screen to the notice: " << seen;
    EXPECT_GE(*gone - notYet, 1500) << "shown for less than its two seconds: " << seen;
    EXPECT_LE(*lastSeen - *firstSeen, 2600) << "shown for more than its two seconds: " << seen;
    if (c.pushToEdge) {
        EXPECT_FALSE(run.log().mid(mark).contains(QStringLiteral("auto-show strip brings back the dock")))
            << "the edge brought the bar back over the full-screen window\n"
            << run.log().mid(mark).toStdString();
    }

    // What the notice showed beyond its card (and, under picom, beyond the
    // reach of the card's shadow).
    ASSERT_FALSE(during.isNull()) << "no picture while the notice showed";
    // Away from the edge: icewm shows its taskbar's tooltip while the
    // pointer rests there.
    movePointer(QPoint(960, 400));
    const QImage after = settledArea(kScreen);
    const int reach = c.picom ? Picom::shadowReach : 0;
    const QRect shadowed = kCard.adjusted(-reach, -reach, reach, reach);
    QStringList stray;
    for (int y = 0; y < during.height(); ++y)
        for (int x = 0; x < during.width(); ++x) {
            const QPoint p(x, y);
            if (during.pixel(p) == after.pixel(p) || insideCard(p) || (reach && shadowed.contains(p)))
                continue;
            stray << QStringLiteral("%1,%2 %3 (after %4)")
                         .arg(x)
                         .arg(y)
                         .arg(during.pixelColor(p).name(), after.pixelColor(p).name());
        }
    EXPECT_TRUE(stray.isEmpty()) << stray.size() << " pixels beyond the card differ, first "
                                 << stray.mid(0, 5).join(", ").toStdString();

    // The shortcut row's key cap lies whole inside the card where the card
    // shows what lies beneath (a compositor): nothing white on or past
    // the card's side edges, and the cap's right border inside.
    if (composited) {
        int capRight = -1;
        int cut = 0;
        for (int y = kCard.bottom() - 90; y <= kCard.bottom() - 10; ++y)
            for (int x = kCard.left() - 20; x <= kCard.right() + 20; ++x) {
                if (!white(during.pixelColor(x, y)))
                    continue;
                if (x <= kCard.left() + 1 || x >= kCard.right() - 1)
                    ++cut;
                else
                    capRight = std::max(capRight, x);
            }
        EXPECT_EQ(cut, 0) << "the shortcut row is cut at the card's edge";
        EXPECT_GT(capRight, kCard.center().x()) << "no key cap right of the card's middle";
    }
    if (!typingDone)
        terminate(typist);
}

INSTANTIATE_TEST_SUITE_P(UnderEachDesktop, FullScreenNotice,
    ::testing::Values(NoticeCase { "openbox", WindowManager::openbox, false, true },
        NoticeCase { "icewm", WindowManager::icewm, false, true },
        NoticeCase { "openbox_picom", WindowManager::openbox, true, false },
        NoticeCase { "xfwm4_compositor", WindowManager::xfwm4, false, false }),
    [](const ::testing::TestParamInfo<NoticeCase>& info) { return std::string(info.param.name); });

} // namespace
