// What the end-to-end programs read of the server and of a process without
// starting a program each time: a window's place, a pixel, an area and a
// process's CPU time read as the X tools and the kernel's own report tell
// them.
#include "tests/support/X11TestTools.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>

using namespace orbitshelf::test;

namespace {

// A window of one colour at `frame` (its border's outer corner and its size
// inside the border) with a border of `border` pixels, that no window manager
// moves; gone with the object.
class PlainWindow final {
public:
    PlainWindow(const QRect& frame, uint16_t border, uint32_t colour, uint32_t borderColour = 0x20c040)
        : m_c(xcb_connect(nullptr, nullptr))
    {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data;
        m_id = xcb_generate_id(m_c);
        const uint32_t values[] = { colour, borderColour, 1 };
        xcb_create_window(m_c, XCB_COPY_FROM_PARENT, m_id, screen->root, int16_t(frame.x()), int16_t(frame.y()),
            uint16_t(frame.width()), uint16_t(frame.height()), border, XCB_WINDOW_CLASS_INPUT_OUTPUT,
            screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(m_c, m_id);
        std::free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr));
    }
    ~PlainWindow() { xcb_disconnect(m_c); }
    PlainWindow(const PlainWindow&) = delete;
    PlainWindow& operator=(const PlainWindow&) = delete;
    QString id() const { return QString::number(m_id); }
    void destroy()
    {
        xcb_destroy_window(m_c, m_id);
        std::free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr));
    }

private:
    xcb_connection_t* m_c;
    xcb_window_t m_id = 0;
};

// A window's frame as xwininfo prints it.
QRect xwininfoFrame(const QString& id)
{
    const QString info = runTool(QStringLiteral("xwininfo"), { "-id", id });
    const auto number = [&](const char* label) {
        return QRegularExpression(QStringLiteral("%1:\\s+(-?\\d+)").arg(QLatin1String(label)))
            .match(info)
            .captured(1)
            .toInt();
    };
    return QRect(
        number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"), number("Height"));
}

// A pixel of the screen as an image program reads it.
QColor importedPixel(QPoint at)
{
    const QString out = runTool(QStringLiteral("import"),
        { "-window", "root", "-crop", QStringLiteral("1x1+%1+%2").arg(at.x()).arg(at.y()), "-depth", "8",
            "txt:-" });
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("#([0-9A-Fa-f]{6})")).match(out);
    return m.hasMatch() ? QColor(QLatin1Char('#') + m.captured(1)) : QColor();
}

} // namespace

TEST(ScreenReadings, AWindowsPlaceAndItsPixelsAreWhatTheXToolsRead)
{
    const QRect frame(100, 120, 200, 100);
    // Part of it past the screen's right edge, with a border of another colour.
    PlainWindow window(frame, 3, 0x3060a0);
    PlainWindow past(QRect(1900, 500, 60, 40), 0, 0xa03060);
    ASSERT_TRUE(waitUntil([&] { return screenColours({ QPoint(150, 150) }).front() == QColor(0x3060a0); }));

    // The border's outer corner and the size inside it, in decimal or
    // hexadecimal, as xwininfo tells them.
    EXPECT_EQ(windowGeometry(window.id()), frame);
    EXPECT_EQ(windowGeometry(window.id()), xwininfoFrame(window.id()));
    EXPECT_EQ(windowGeometry(QStringLiteral("0x%1").arg(window.id().toUInt(), 0, 16)), frame);
    EXPECT_EQ(windowGeometry(past.id()), QRect(1900, 500, 60, 40));

    for (const QPoint at : { QPoint(150, 150), QPoint(101, 150), QPoint(98, 118), QPoint(1910, 510), QPoint(50, 50) })
        EXPECT_EQ(pixelAt(at), importedPixel(at)) << at.x() << "," << at.y();
    EXPECT_EQ(pixelAt(QPoint(150, 150)), QColor(0x3060a0));
    EXPECT_EQ(pixelAt(QPoint(101, 150)), QColor(0x20c040)) << "the border";
    EXPECT_FALSE(pixelAt(QPoint(1920, 10)).isValid()) << "a point off the screen";

    // An area across the screen's edge is the part on the screen.
    const QImage area = screenArea(QRect(1890, 490, 100, 20));
    ASSERT_EQ(area.size(), QSize(30, 20));
    EXPECT_EQ(area.pixelColor(15, 15), QColor(0xa03060));

    window.destroy();
    EXPECT_TRUE(windowGeometry(window.id()).isEmpty()) << "a window that is gone";
    EXPECT_TRUE(windowGeometry(QStringLiteral("no window")).isEmpty());
}

// The CPU time of a process whose name holds a blank and a parenthesis, as
// the kernel's own line gives it after the name: a copy of the shell so
// named, busy for a while and then waiting (its child sleeps, under a
// name of its own).
TEST(ProcessReadings, CpuTimeIsReadPastANameWithBlanksAndParentheses)
{
    QTemporaryDir dir;
    const QString shell = dir.filePath(QStringLiteral("busy ) (x"));
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sh"), shell));
    ASSERT_TRUE(QFile::setPermissions(shell, QFile::ReadOwner | QFile::ExeOwner));
    const qint64 pid = spawn(shell,
        { "-c",
            QStringLiteral("i=0; while [ $i -lt 400000 ]; do i=$((i+1)); done; touch '%1'; sleep 30 & wait")
                .arg(dir.filePath(QStringLiteral("done"))) });
    ASSERT_GT(pid, 0);
    EXPECT_GE(cpuSeconds(pid), 0);
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(dir.filePath(QStringLiteral("done"))); },
        std::chrono::seconds(60), std::chrono::milliseconds(50)));
    const double used = cpuSeconds(pid);
    // The loop takes a good part of a second on any machine; ps counts the
    // same clock ticks.
    EXPECT_GT(used, 0.05);
    const double told = runTool(QStringLiteral("ps"), { "-o", "cputimes=", "-p", QString::number(pid) }).toDouble();
    EXPECT_NEAR(used, told, 1.0);
    terminate(pid);
    EXPECT_EQ(cpuSeconds(pid), -1) << "a process that is gone";
}
