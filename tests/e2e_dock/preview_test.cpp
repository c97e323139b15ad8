// Hovering a window button of the real orbitShelf shows that window's live
// picture; an idle bar costs next to no processor time.
#include "tests/support/X11TestTools.h"

#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

using namespace orbitshelf::test;

namespace {

// The terminal's background colour for the first test, which finds the preview on screen by it.
const QColor kTerminal(0xd0, 0x20, 0x20);

// True when `a` is a valid colour and each channel is within 40 of `b`'s: a read of (0xe0, 0x30,
// 0x10) against kTerminal differs by 16 in every channel and counts as near. A read that gave an
// invalid colour is never near.
bool near(const QColor& a, const QColor& b)
{
    return a.isValid() && std::abs(a.red() - b.red()) <= 40 && std::abs(a.green() - b.green()) <= 40
        && std::abs(a.blue() - b.blue()) <= 40;
}

} // namespace

TEST(HoverPreview, ShowsTheWindowsLivePictureAboveItsButtonAndGoesWithThePointer)
{
    Clients clients;
    // Taller than the preview's 200-pixel frame.
    const auto red = clients.xterm(QStringLiteral("preview red"), QStringLiteral("60x20+40+40"),
        { "-bg", kTerminal.name(), "-fg", "white" });
    // The main and launcher buttons are turned off and previews turned on.
    DockRun run({ { QStringLiteral("hideMainButton"), true }, { QStringLiteral("showLunchpadButton"), false },
        { QStringLiteral("disablePreview"), false } });
    const qint64 pid = run.start();
    ASSERT_GT(pid, 0);
    std::optional<QRect> button;
    ASSERT_TRUE(waitUntil([&] {
        return (button = run.loggedRect(QStringLiteral("window button %1 at ").arg(red.id))).has_value();
    })) << run.log().toStdString();

    // A dock window just mapped may not take input yet: nudge until it does.
    const QString shown = QStringLiteral("preview of window %1 shown, picture at ").arg(red.id);
    std::optional<QRect> picture;
    // `nudge++ % 2` gives 0, 1, 0, 1, so each pass moves the pointer by one pixel and the hover
    // sees fresh motion.
    int nudge = 0;
    ASSERT_TRUE(waitUntil([&] {
        movePointer(button->center() + QPoint(nudge++ % 2, 0));
        // The inner wait gives up after 500 ms, so the outer loop nudges again instead of waiting
        // on a hover that was never taken.
        return waitUntil(
            [&] { return (picture = run.loggedRect(shown)).has_value(); }, std::chrono::milliseconds(500));
    })) << run.log().toStdString();

    // The terminal's own background, above the button, in the 200-high frame.
    EXPECT_EQ(picture->height(), 200);
    EXPECT_LT(picture->bottom(), button->top());
    // A quarter of the height below the centre: in the 200-high picture that is 50 pixels down,
    // still inside its bottom half.
    const QPoint inPicture = picture->center() + QPoint(0, picture->height() / 4);
    EXPECT_TRUE(waitUntil([&] { return near(pixelAt(inPicture), kTerminal); }))
        << pixelAt(inPicture).name().toStdString();

    // Off the bar, which ends the hover.
    movePointer(QPoint(960, 400));
    // The log's last line must be the hide, so any line logged after it fails this check.
    EXPECT_TRUE(waitUntil([&] { return run.log().trimmed().endsWith(QLatin1String("preview hidden")); }))
        << run.log().toStdString();
    // The red has left that spot, so the picture is gone from the screen, not just logged as
    // hidden.
    EXPECT_TRUE(waitUntil([&] { return !near(pixelAt(inPicture), kTerminal); }));

    // Nothing hovered: the bar idles.
    const double before = cpuSeconds(pid);
    QElapsedTimer idle;
    idle.start();
    // Used as a one-second pause; its result is not needed.
    waitUntil([&] { return idle.elapsed() >= 1000; });
    const double used = cpuSeconds(pid) - before;
    ASSERT_GE(before, 0);
    // Processor seconds over wall seconds: 0.03 s used in 1.0 s is a share of 0.03, under the 0.05
    // allowed.
    EXPECT_LT(used / (idle.elapsed() / 1000.0), 0.05) << "processor share while idle: " << used;
}

TEST(HoverPreview, ASmallWindowIsShownAtItsOwnSizeNeverEnlarged)
{
    Clients clients;
    const auto small = clients.xterm(QStringLiteral("preview small"), QStringLiteral("40x5+40+40"));
    DockRun run({ { QStringLiteral("hideMainButton"), true }, { QStringLiteral("showLunchpadButton"), false },
        { QStringLiteral("disablePreview"), false } });
    ASSERT_GT(run.start(), 0);
    std::optional<QRect> button;
    ASSERT_TRUE(waitUntil([&] {
        return (button = run.loggedRect(QStringLiteral("window button %1 at ").arg(small.id))).has_value();
    })) << run.log().toStdString();
    const QString shown = QStringLiteral("preview of window %1 shown, picture at ").arg(small.id);
    std::optional<QRect> picture;
    int nudge = 0;
    ASSERT_TRUE(waitUntil([&] {
        movePointer(button->center() + QPoint(nudge++ % 2, 0));
        return waitUntil(
            [&] { return (picture = run.loggedRect(shown)).has_value(); }, std::chrono::milliseconds(500));
    })) << run.log().toStdString();
    const QRect window = windowGeometry(small.id);
    // One pixel is allowed above the window's own width and height.
    EXPECT_LE(picture->width(), window.width() + 1) << "window " << window.width() << " wide";
    EXPECT_LE(picture->height(), window.height() + 1) << "window " << window.height() << " high";
    movePointer(QPoint(960, 400));
}

namespace {

// The visible window whose WM_CLASS instance is `instance`, waited for.
QString windowOfInstance(const QString& instance)
{
    // The anchors make the whole instance name match, so "compound1" does not also find
    // "compound10". `value(0)` gives an empty id while no window matches, which keeps the wait
    // going. The id is still empty if the wait runs out.
    QString id;
    waitUntil([&] {
        return !(id = searchVisibleWindows({ "--classname", QStringLiteral("^%1$").arg(instance) }).value(0))
                    .isEmpty();
    });
    return id;
}

// `locale -a` lists names in its own spelling, which is why the caller writes "utf8" for "UTF-8".
bool localeExists(const QString& name)
{
    return runTool(QStringLiteral("locale"), { "-a" }).split(QLatin1Char('\n')).contains(name);
}

} // namespace

// Older clients (xterm among them) write a title they cannot put in Latin-1
// as COMPOUND_TEXT in their locale's character sets: the hover title shows
// it exactly as the same title written as UTF-8.
TEST(HoverPreview, ATitleInTheLocalesOwnCharacterSetShowsAsItsUtf8Form)
{
    struct Case {
        const char* locale;
        QString title;
        // Filled in later: `compound` is the xterm whose title is COMPOUND_TEXT, `utf8` the test
        // client's window with the same title.
        QString compound, utf8; // window ids
        QImage compoundChip, utf8Chip;
    };
    std::vector<Case> cases { { "ja_JP.UTF-8", QStringLiteral("日本語のウィンドウ"), {}, {}, {}, {} },
        { "el_GR.UTF-8", QStringLiteral("Καλημέρα κόσμε"), {}, {}, {}, {} } };
    for (const Case& c : cases)
        ASSERT_TRUE(localeExists(
            QString::fromLatin1(c.locale).replace(QLatin1String("UTF-8"), QLatin1String("utf8"))))
            << "the locale " << c.locale << " is missing: scripts/deps generates it";

    Clients clients;
    for (size_t i = 0; i < cases.size(); ++i) {
        // Each case sits 420 pixels right of the one before, at x 40 and then 460.
        const QString at = QStringLiteral("40x3+%1+40").arg(40 + 420 * int(i));
        // Through env, LANG and LC_ALL put xterm in the case's locale; `-name` gives it the
        // instance name that windowOfInstance later searches for.
        clients.start(QStringLiteral("env"),
            QStringList { QStringLiteral("LANG=%1").arg(QLatin1String(cases[i].locale)),
                QStringLiteral("LC_ALL=%1").arg(QLatin1String(cases[i].locale)), "xterm", "-name",
                QStringLiteral("compound%1").arg(i) }
                + xtermArguments(cases[i].title, at));
        // The tests' own client writes _NET_WM_NAME as UTF-8.
        clients.start(QStringLiteral(ORBITSHELF_TEST_CLIENT),
            { "reuse", cases[i].title, "/dev/null", QStringLiteral("utf8title%1").arg(i), "unused" });
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        cases[i].compound = windowOfInstance(QStringLiteral("compound%1").arg(i));
        cases[i].utf8 = windowOfInstance(QStringLiteral("utf8title%1").arg(i));
        ASSERT_FALSE(cases[i].compound.isEmpty() || cases[i].utf8.isEmpty()) << cases[i].locale;
        // Without COMPOUND_TEXT in WM_NAME, the test would only compare two UTF-8 titles.
        ASSERT_TRUE(
            property(cases[i].compound, QStringLiteral("WM_NAME")).contains(QLatin1String("COMPOUND_TEXT")))
            << "xterm wrote " << property(cases[i].compound, QStringLiteral("WM_NAME")).toStdString();
    }
    DockRun run({ { QStringLiteral("hideMainButton"), true }, { QStringLiteral("showLunchpadButton"), false },
        { QStringLiteral("disablePreview"), true } });
    ASSERT_GT(run.start(), 0);

    const QString piece = QStringLiteral("orbitShelf preview title");
    // The title chip of the window's button, once it is drawn and still.
    const auto chipOf = [&](const QString& window) {
        // The previous chip must be gone first, or it would be taken for this window's chip.
        movePointer(QPoint(960, 400));
        waitUntil([&] { return visibleWindowsNamed(piece).isEmpty(); });
        std::optional<QRect> button;
        if (!waitUntil([&] {
                return (button = run.loggedRect(QStringLiteral("window button %1 at ").arg(window)))
                    .has_value();
            }))
            return QImage();
        // Only log lines written after this point count, so an earlier "shown" line for the same
        // window cannot satisfy the wait.
        const qsizetype from = run.log().size();
        const QString shown = QStringLiteral("preview of window %1 shown").arg(window);
        int nudge = 0;
        QString chip;
        if (!waitUntil([&] {
                movePointer(button->center() + QPoint(nudge++ % 2, 0));
                return waitUntil([&] { return run.log().mid(from).contains(shown); },
                           std::chrono::milliseconds(500))
                    && !(chip = visibleWindowsNamed(piece).value(0)).isEmpty();
            }))
            return QImage();
        QImage image, before;
        waitUntil([&] {
            // `std::exchange` keeps the last capture in `before`; the loop ends once two captures
            // in a row are equal, so a chip still being drawn is not taken.
            before = std::exchange(image, screenArea(windowGeometry(chip)));
            return !image.isNull() && image == before;
        });
        return image;
    };
    for (Case& c : cases) {
        c.compoundChip = chipOf(c.compound);
        c.utf8Chip = chipOf(c.utf8);
        ASSERT_FALSE(c.compoundChip.isNull() || c.utf8Chip.isNull()) << c.locale << run.log().toStdString();
        EXPECT_EQ(c.compoundChip.size(), c.utf8Chip.size()) << c.locale;
        // The two chips must be the same pixel for pixel, not just the same size.
        EXPECT_TRUE(c.compoundChip == c.utf8Chip) << c.locale << ": the title written as COMPOUND_TEXT draws "
                                                  << "otherwise than the same title as UTF-8";
    }
    // The chips show their text: the two titles draw apart.
    EXPECT_FALSE(cases[0].utf8Chip == cases[1].utf8Chip);
    movePointer(QPoint(960, 400));
}
