// What of a top-level window's picture is its own, from the events the
// server sends in order (platform/x11/OwnPictures).
#include "platform/x11/OwnPictures.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace platform::x11;

namespace {

constexpr quint32 kWindow = 0x200010;
const QSize kSize(400, 300);
const QRect kWhole(QPoint(), kSize);

} // namespace

TEST(OwnPictures, ANewPictureIsTheWindowsOnlyWhereItDrewAfterTheServersOwnReport)
{
    OwnPictures pictures;
    pictures.created(kWindow, kSize);
    EXPECT_FALSE(pictures.isOwn(kWindow, kWhole)) << "not shown yet";
    pictures.mapped(kWindow, true);
    EXPECT_FALSE(pictures.isOwn(kWindow, kWhole)) << "a copy of what the screen showed there";
    pictures.drawn(kWindow, kWhole);
    EXPECT_FALSE(pictures.isOwn(kWindow, kWhole)) << "the server's report of the picture it made";
    pictures.drawn(kWindow, QRect(0, 0, 400, 150));
    EXPECT_TRUE(pictures.isOwn(kWindow, QRect(0, 0, 400, 150)));
    EXPECT_FALSE(pictures.isOwn(kWindow, kWhole));
    EXPECT_FALSE(pictures.settled(kWindow));
    pictures.drawn(kWindow, QRect(0, 150, 400, 150));
    EXPECT_TRUE(pictures.isOwn(kWindow, kWhole));
    EXPECT_TRUE(pictures.settled(kWindow));

    // Hidden (another desktop, minimised) and shown again: a new picture.
    pictures.unmapped(kWindow);
    EXPECT_FALSE(pictures.isOwn(kWindow, kWhole));
    pictures.drawn(kWindow, kWhole);
    pictures.mapped(kWindow, false); // a frame's client reports only its own drawing
    EXPECT_FALSE(pictures.isOwn(kWindow, kWhole)) << "what it drew while hidden is not in the new picture";
    pictures.drawn(kWindow, kWhole);
    EXPECT_TRUE(pictures.isOwn(kWindow, kWhole));

    // Larger: the old pixels stay its own, the new parts are not yet.
    pictures.resized(kWindow, QSize(500, 300), false);
    EXPECT_TRUE(pictures.isOwn(kWindow, kWhole));
    EXPECT_FALSE(pictures.isOwn(kWindow, QRect(0, 0, 500, 300)));
    pictures.drawn(kWindow, QRect(400, 0, 100, 300));
    EXPECT_TRUE(pictures.isOwn(kWindow, QRect(0, 0, 500, 300)));

    pictures.forget(kWindow);
    EXPECT_FALSE(pictures.known(kWindow));
    EXPECT_FALSE(pictures.isOwn(kWindow, kWhole));
}

TEST(OwnPictures, WindowsStandingWhenTheWatchBeganOwnWhatTheScreenShowedOfThem)
{
    // Bottom first: a window half covered by one above it, one fully
    // covered, one hidden, one half off the screen.
    const std::vector<StackedWindow> stack {
        { 1, QRect(0, 0, 400, 300), true },
        { 2, QRect(500, 0, 100, 100), true },
        { 3, QRect(0, 0, 200, 300), false },
        { 4, QRect(200, 0, 400, 300), true },
        { 5, QRect(1800, 0, 400, 300), true },
    };
    const std::map<quint32, QRegion> visible = visibleParts(stack, QRect(0, 0, 1920, 1080));
    EXPECT_EQ(visible.at(1), QRegion(0, 0, 200, 300)) << "a hidden window covers nothing";
    EXPECT_TRUE(visible.at(2).isEmpty());
    EXPECT_EQ(visible.count(3), 0u);
    EXPECT_EQ(visible.at(4), QRegion(0, 0, 400, 300));
    EXPECT_EQ(visible.at(5), QRegion(0, 0, 120, 300)) << "beyond the screen is nothing of it";

    OwnPictures pictures;
    for (const StackedWindow& window : stack) {
        pictures.standing(window.id, window.frame.size(), window.viewable);
        const auto shown = visible.find(window.id);
        pictures.redirected(window.id, shown != visible.end() ? shown->second : QRegion());
    }
    EXPECT_TRUE(pictures.isOwn(1, QRect(0, 0, 200, 300)));
    EXPECT_FALSE(pictures.isOwn(1, QRect(0, 0, 400, 300)));
    EXPECT_FALSE(pictures.isOwn(2, QRect(0, 0, 100, 100)));
    EXPECT_FALSE(pictures.isOwn(3, QRect(0, 0, 200, 300)));
    EXPECT_TRUE(pictures.isOwn(4, QRect(0, 0, 400, 300)));
    // Asked to draw what was covered, it does (or the server paints its
    // background there): then it is all its own.
    pictures.drawn(1, QRect(200, 0, 200, 300));
    EXPECT_TRUE(pictures.isOwn(1, QRect(0, 0, 400, 300)));
}

TEST(OwnPictures, AWindowFollowedOnlyOnceShownIsNotTakenAsDrawnByTheFirstReport)
{
    // Read late, on a busy machine: the window was shown before it was
    // followed. DAMAGE's first report is of what its picture held, and the
    // report of the picture made when it was shown never comes.
    OwnPictures pictures;
    pictures.created(kWindow, kSize);
    pictures.mapped(kWindow, true);
    pictures.followedWhileShown(kWindow);
    EXPECT_FALSE(pictures.isOwn(kWindow, kWhole));
    pictures.drawn(kWindow, kWhole);
    EXPECT_TRUE(pictures.isOwn(kWindow, kWhole)) << "its first drawing is its own";
}

TEST(OwnPictures, AFramesStateIsItsClientsPictureAndSettlesOnceTheClientDrewAllOfIt)
{
    // The frame is larger than its client (a title bar, borders); the
    // client's drawing comes in its own coordinates. A state kept at the
    // frame's size never settled, and every drawing was read for ever.
    const QSize frameSize(410, 330);
    struct Row {
        const char* meaning;
        std::function<void(OwnPictures&)> then;
        bool settled;
        QRect part;
        bool own;
    };
    const auto shownAndDrawn = [&](OwnPictures& p) {
        p.created(kWindow, frameSize);
        p.holds(kWindow, kSize);
        p.mapped(kWindow, false);
        p.drawn(kWindow, kWhole);
    };
    const std::vector<Row> rows {
        { "shown, not drawn yet",
            [&](OwnPictures& p) {
                p.created(kWindow, frameSize);
                p.holds(kWindow, kSize);
                p.mapped(kWindow, false);
            },
            false, kWhole, false },
        { "its client drew all of itself", shownAndDrawn, true, kWhole, true },
        { "the frame moved or changed its decoration: nothing of the client changed",
            [&](OwnPictures& p) {
                shownAndDrawn(p);
                p.resized(kWindow, QSize(420, 360), false);
            },
            true, kWhole, true },
        { "the client grew: the new part is not its own yet",
            [&](OwnPictures& p) {
                shownAndDrawn(p);
                p.resized(kWindow, QSize(510, 330), false);
                p.clientResized(kWindow, QSize(500, 300));
            },
            false, QRect(400, 0, 100, 300), false },
        { "the client grew and drew the new part",
            [&](OwnPictures& p) {
                shownAndDrawn(p);
                p.clientResized(kWindow, QSize(500, 300));
                p.drawn(kWindow, QRect(400, 0, 100, 300));
            },
            true, QRect(0, 0, 500, 300), true },
        { "the client shrank: what is left stays its own",
            [&](OwnPictures& p) {
                shownAndDrawn(p);
                p.clientResized(kWindow, QSize(200, 100));
            },
            true, QRect(0, 0, 200, 100), true },
        { "taken into a frame already shown: nothing its own until the client draws",
            [&](OwnPictures& p) {
                p.created(kWindow, frameSize);
                p.mapped(kWindow, true);
                p.drawn(kWindow, QRect(QPoint(), frameSize));
                p.drawn(kWindow, QRect(QPoint(), frameSize));
                p.holds(kWindow, kSize);
            },
            false, kWhole, false },
        { "standing in its frame when the watch began, half of the client on the screen",
            [&](OwnPictures& p) {
                p.standing(kWindow, kSize, true, true);
                p.redirected(kWindow, QRegion(0, 0, 200, 300));
                p.resized(kWindow, QSize(600, 600), false);
            },
            false, QRect(0, 0, 200, 300), true },
        { "standing in its frame, then the covered half drawn",
            [&](OwnPictures& p) {
                p.standing(kWindow, kSize, true, true);
                p.redirected(kWindow, QRegion(0, 0, 200, 300));
                p.drawn(kWindow, QRect(200, 0, 200, 300));
            },
            true, kWhole, true },
    };
    for (const Row& row : rows) {
        OwnPictures pictures;
        row.then(pictures);
        EXPECT_EQ(pictures.settled(kWindow), row.settled) << row.meaning;
        EXPECT_EQ(pictures.isOwn(kWindow, row.part), row.own) << row.meaning;
    }
}
