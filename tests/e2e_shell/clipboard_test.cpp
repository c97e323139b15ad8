// The clipboard history on the real binary: copies made in an xterm, with
// xclip and with an owner of our own as the CLIPBOARD's owner; copies made
// in an editor's menu, by its keys and with the mouse, and copy keys that
// copy nothing.
#include "state/Persistence.h"

#include "tests/support/StorePeek.h"
#include "tests/support/X11TestTools.h"

#include <QBuffer>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUrl>

#include <xcb/xcb.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

using namespace orbitshelf::test;

namespace {

// Owns CLIPBOARD on a connection of its own and offers targets with their
// data, as a program that copies does (a text, with the password managers'
// "secret" hint or without, or everything an office program's cell
// offers); or answers nothing at all.
class ScriptedOwner final {
public:
    enum Mode { text, secretText, silent };
    using Offers = std::vector<std::pair<QByteArray, QByteArray>>; // target, data
    ScriptedOwner(Mode mode, const QByteArray& content)
        : ScriptedOwner(mode == secretText
                ? Offers { { "UTF8_STRING", content }, { "x-kde-passwordManagerHint", "secret" } }
                : Offers { { "UTF8_STRING", content } },
            mode == silent)
    {
    }
    explicit ScriptedOwner(const Offers& offers, bool silent = false)
        : m_silent(silent)
    {
        m_c = xcb_connect(nullptr, nullptr);
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data;
        m_window = xcb_generate_id(m_c);
        xcb_create_window(m_c, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 1, 1, 0,
            XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        m_clipboard = atom("CLIPBOARD");
        m_targets = atom("TARGETS");
        for (const auto& [target, data] : offers)
            m_offers.emplace_back(atom(target.constData()), data);
        xcb_set_selection_owner(m_c, m_window, m_clipboard, XCB_CURRENT_TIME);
        xcb_flush(m_c);
        m_thread = std::thread([this] { serve(); });
    }
    ~ScriptedOwner()
    {
        m_stop = true;
        m_thread.join();
        xcb_disconnect(m_c);
    }
    bool owns()
    {
        auto* r = xcb_get_selection_owner_reply(m_c, xcb_get_selection_owner(m_c, m_clipboard), nullptr);
        const bool mine = r && r->owner == m_window;
        free(r);
        return mine;
    }
    int requests() const { return m_requests; }
    // Those for anything but the list of targets: other programs look at the
    // list to tell whether they could paste; a read of the copy asks for it.
    int contentRequests() const { return m_contentRequests; }

private:
    xcb_atom_t atom(const char* name)
    {
        auto* r = xcb_intern_atom_reply(m_c, xcb_intern_atom(m_c, 0, strlen(name), name), nullptr);
        const xcb_atom_t a = r ? r->atom : XCB_NONE;
        free(r);
        return a;
    }
    void serve()
    {
        while (!m_stop) {
            xcb_generic_event_t* e = xcb_poll_for_event(m_c);
            if (!e) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                continue;
            }
            if ((e->response_type & 0x7f) == XCB_SELECTION_REQUEST)
                answer(*reinterpret_cast<xcb_selection_request_event_t*>(e));
            free(e);
        }
    }
    void answer(const xcb_selection_request_event_t& request)
    {
        ++m_requests;
        if (request.target != m_targets)
            ++m_contentRequests;
        if (m_silent)
            return;
        xcb_atom_t property = request.property;
        const auto offer = std::find_if(
            m_offers.begin(), m_offers.end(), [&](const auto& o) { return o.first == request.target; });
        if (request.target == m_targets) {
            std::vector<xcb_atom_t> offered { m_targets };
            for (const auto& o : m_offers)
                offered.push_back(o.first);
            xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_ATOM, 32,
                offered.size(), offered.data());
        } else if (offer != m_offers.end()) {
            xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, request.requestor, property, request.target, 8,
                offer->second.size(), offer->second.constData());
        } else {
            property = XCB_NONE;
        }
        xcb_selection_notify_event_t notify {};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = request.time;
        notify.requestor = request.requestor;
        notify.selection = request.selection;
        notify.target = request.target;
        notify.property = property;
        xcb_send_event(
            m_c, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&notify));
        xcb_flush(m_c);
    }

    bool m_silent;
    xcb_connection_t* m_c = nullptr;
    xcb_window_t m_window = 0;
    xcb_atom_t m_clipboard = 0, m_targets = 0;
    std::vector<std::pair<xcb_atom_t, QByteArray>> m_offers;
    std::atomic<bool> m_stop { false };
    std::atomic<int> m_requests { 0 }, m_contentRequests { 0 };
    std::thread m_thread;
};

// xclip in the foreground as the CLIPBOARD's owner, until it is dropped.
class Xclip final {
public:
    Xclip(const QStringList& arguments, const QByteArray& input = {})
    {
        m_process.start(
            QStringLiteral("xclip"), QStringList { "-quiet", "-selection", "clipboard" } + arguments);
        m_process.waitForStarted();
        if (!input.isNull())
            m_process.write(input);
        m_process.closeWriteChannel();
    }
    ~Xclip()
    {
        m_process.terminate();
        m_process.waitForFinished(2000);
    }

private:
    QProcess m_process;
};

struct Row {
    QString text, category, fromAppName, fromAppImage, image;
    bool isImage = false;
};

std::vector<Row> storedCopies(const QString& storePath)
{
    std::vector<Row> rows;
    {
        auto db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("peek"));
        db.setDatabaseName(storePath);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("SELECT text, category, fromAppName, fromAppImage, image, isImage FROM "
                                      "Pasteboard ORDER BY \"create\"")))
                while (q.next())
                    rows.push_back({ q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                        q.value(3).toString(), q.value(4).toString(), q.value(5).toBool() });
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("peek"));
    return rows;
}

bool clipboardOffers(const QString& target)
{
    return runTool(QStringLiteral("xclip"), { "-o", "-selection", "clipboard", "-t", "TARGETS" })
        .contains(target);
}

bool barShows(const DockRun& run, const QString& window)
{
    for (const LoggedBarItem& item : loggedBar(run.log()))
        if (item.window == window)
            return true;
    return false;
}

void copyKey()
{
    xdotool({ "key", "ctrl+c" });
}

// The window of a menu `program` shows, once one is shown.
std::optional<QRect> shownMenu(const Clients::Window& program)
{
    std::optional<QRect> menu;
    waitUntil([&] {
        const QStringList shown
            = xdotool({ "search", "--onlyvisible", "--pid", QString::number(program.pid) })
                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString& id : shown)
            if (id != program.id)
                menu = windowGeometry(id);
        return menu.has_value();
    });
    return menu;
}

// X key codes of a PC keyboard (Xvfb's).
constexpr uint8_t controlKey = 37, cKey = 54;

} // namespace

TEST(Clipboard, CopiesElsewhereAreKeptWithTheirSourceNeverSecretsAndASilentOwnerHoldsUpNothing)
{
    DockRun run;
    // No icon theme here holds the xterm's icon: "mini.xterm" by its desktop
    // entry, "xterm" by its class when another test's XDG_DATA_DIRS hides the
    // entry. The run's own data home gives it one under both names.
    const QString icons = run.dataHome() + QStringLiteral("/icons/hicolor/48x48/apps");
    QDir().mkpath(icons);
    QImage xtermIcon(48, 48, QImage::Format_ARGB32);
    xtermIcon.fill(Qt::darkGreen);
    // The theme's index too: Qt reads the first one on its search path, and
    // another test's XDG_DATA_DIRS may leave this one the only one.
    QFile index(run.dataHome() + QStringLiteral("/icons/hicolor/index.theme"));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write("[Icon Theme]\nName=Hicolor\nDirectories=48x48/apps\n\n[48x48/apps]\nSize=48\nType=Fixed\n");
    index.close();
    for (const char* name : { "mini.xterm", "xterm" })
        ASSERT_TRUE(xtermIcon.save(icons + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png")));
    // The data folder as older versions left it, their store in it: open to
    // every user.
    {
        QString error;
        ASSERT_TRUE(PersistenceController::open(run.storePath(), &error)) << error.toStdString();
    }
    const QString dataFolder = QFileInfo(run.storePath()).absolutePath();
    QFile old(dataFolder + QStringLiteral("/pasteboard-older.png"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();
    for (const auto& [path, mode] : { std::pair { dataFolder, 0755 }, std::pair { run.storePath(), 0644 },
             std::pair { old.fileName(), 0644 } })
        ASSERT_EQ(chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
    ASSERT_GT(run.start(), 0);
    ASSERT_TRUE(installTools(run, { "Pasteboard" })) << run.log().toStdString();
    Clients clients;
    const auto source = clients.xterm(QStringLiteral("clip source"));
    ASSERT_FALSE(source.id.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return barShows(run, source.id); }, std::chrono::seconds(10)))
        << run.log().toStdString();
    click(windowGeometry(source.id).center());

    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    {
        Xclip owner({}, "copied in the xterm");
        ASSERT_TRUE(waitUntil([] { return clipboardOffers(QStringLiteral("UTF8_STRING")); }));
        copyKey();
        ASSERT_TRUE(waitUntil([&] { return storedCopies(run.storePath()).size() == 1; }))
            << run.log().toStdString();
    }
    Row row = storedCopies(run.storePath()).back();
    EXPECT_EQ(row.text, QStringLiteral("copied in the xterm"));
    EXPECT_EQ(row.category, today);
    // xclip made the copy, not the xterm where the key was pressed: xclip is
    // no application of the bar's, so the copy is credited to none.
    EXPECT_EQ(row.fromAppName, QString()) << row.fromAppName.toStdString();
    EXPECT_EQ(row.fromAppImage, QString());

    // A copy by Ctrl+Insert in a GTK editor is credited to the editor, with
    // its icon, though the xterm was clicked last.
    {
        const auto editor = clients.program(QStringLiteral("l3afpad"), {}, QStringLiteral("(Untitled)"));
        ASSERT_FALSE(editor.id.isEmpty());
        ASSERT_TRUE(waitUntil([&] { return barShows(run, editor.id); }, std::chrono::seconds(10)));
        // Typed for real (GTK ignores sent events), once the editor has the
        // keyboard.
        xdotool({ "windowactivate", "--sync", editor.id });
        ASSERT_TRUE(waitUntil([&] { return activeWindow() == editor.id; }));
        xdotool({ "type", "typed in the editor" });
        xdotool({ "key", "ctrl+a" });
        xdotool({ "key", "ctrl+Insert" });
        ASSERT_TRUE(waitUntil([&] { return storedCopies(run.storePath()).size() == 2; }))
            << run.log().toStdString();
        row = storedCopies(run.storePath()).back();
        EXPECT_EQ(row.text, QStringLiteral("typed in the editor"));
        EXPECT_TRUE(row.fromAppName.contains(QStringLiteral("l3afpad"), Qt::CaseInsensitive))
            << row.fromAppName.toStdString();
        EXPECT_TRUE(QFile::exists(QUrl::fromPercentEncoding(row.fromAppImage.toUtf8())))
            << row.fromAppName.toStdString() << " icon " << row.fromAppImage.toStdString();
        EXPECT_EQ(QImage(QUrl::fromPercentEncoding(row.fromAppImage.toUtf8())).size(), QSize(64, 64));
    }
    // The copy keys go to the xterm again: in the editor they would copy its
    // selection.
    click(windowGeometry(source.id).center());
    ASSERT_TRUE(waitUntil([&] { return activeWindow() == source.id; }));

    QTemporaryDir dir;
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::magenta);
    ASSERT_TRUE(picture.save(dir.filePath(QStringLiteral("copy.png"))));
    {
        Xclip owner({ "-t", "image/png", "-i", dir.filePath(QStringLiteral("copy.png")) });
        ASSERT_TRUE(waitUntil([] { return clipboardOffers(QStringLiteral("image/png")); }));
        copyKey();
        ASSERT_TRUE(waitUntil([&] { return storedCopies(run.storePath()).size() == 3; }))
            << run.log().toStdString();
    }
    row = storedCopies(run.storePath()).back();
    EXPECT_TRUE(row.isImage);
    const QString image = QUrl::fromPercentEncoding(row.image.toUtf8());
    EXPECT_EQ(QImage(image).size(), QSize(64, 48));
    EXPECT_EQ(QImage(QString(image).replace(QStringLiteral(".png"), QStringLiteral("_thumbnail.png"))).size(),
        QSize(128, 96))
        << "the thumbnail keeps the picture's shape";

    // A secret is left out; the copy after it is kept.
    for (const auto& [mode, text] : { std::pair { ScriptedOwner::secretText, "hunter2" },
             std::pair { ScriptedOwner::text, "after the secret" } }) {
        ScriptedOwner owner(mode, text);
        ASSERT_TRUE(waitUntil([&] { return owner.owns(); }));
        copyKey();
        ASSERT_TRUE(waitUntil([&] { return owner.requests() >= 2; }));
        if (mode == ScriptedOwner::text) {
            ASSERT_TRUE(waitUntil([&] { return storedCopies(run.storePath()).size() == 4; }))
                << run.log().toStdString();
        }
    }
    EXPECT_EQ(storedCopies(run.storePath()).back().text, QStringLiteral("after the secret"));

    // An owner that takes CLIPBOARD and never answers: while the read waits
    // for it, the bar still follows the desktop.
    {
        ScriptedOwner silent(ScriptedOwner::silent, {});
        ASSERT_TRUE(waitUntil([&] { return silent.owns(); }));
        copyKey();
        ASSERT_TRUE(waitUntil([&] { return silent.requests() >= 1; }));
        const auto later = clients.xterm(QStringLiteral("clip later"));
        QElapsedTimer shown;
        shown.start();
        ASSERT_TRUE(waitUntil([&] { return barShows(run, later.id); }, std::chrono::seconds(5)));
        // What matters is the order: the button came while the read was still
        // waiting (it gives up after 1 s). The time itself is only reported: a
        // busy machine starts an xterm slowly, whatever the bar does.
        ::testing::Test::RecordProperty("buttonAfterMs", int(shown.elapsed()));
        EXPECT_FALSE(run.log().contains(QStringLiteral("given up")))
            << "the bar waited for the read (button after " << shown.elapsed() << " ms)";
        EXPECT_TRUE(waitUntil([&] { return run.log().contains(QStringLiteral("given up")); }));
    }
    Xclip owner({}, "a later copy");
    ASSERT_TRUE(waitUntil([] { return clipboardOffers(QStringLiteral("UTF8_STRING")); }));
    copyKey();
    ASSERT_TRUE(waitUntil([&] { return storedCopies(run.storePath()).size() == 5; }))
        << run.log().toStdString();
    EXPECT_EQ(storedCopies(run.storePath()).back().text, QStringLiteral("a later copy"));

    // Everything the history keeps is its user's alone, and the start said
    // once that it closed the folder.
    const auto modeOf = [](const QString& path) {
        struct stat info { };
        lstat(QFile::encodeName(path).constData(), &info);
        return info.st_mode & 07777;
    };
    EXPECT_EQ(modeOf(dataFolder), 0700u);
    const QStringList files = QDir(dataFolder).entryList(QDir::Files | QDir::Hidden);
    EXPECT_GE(files.size(), 6) << files.join(' ').toStdString();
    for (const QString& name : files)
        EXPECT_EQ(modeOf(dataFolder + QLatin1Char('/') + name), 0600u) << name.toStdString();
    EXPECT_EQ(run.log().count(QStringLiteral("readable by its owner only")), 1) << run.log().toStdString();
}

TEST(Clipboard, EachCopyInAnEditorsMenuIsOneRecordAndACopyKeyThatCopiesNothingKeepsNothing)
{
    DockRun run;
    ASSERT_GT(run.start(), 0);
    ASSERT_TRUE(installTools(run, { "Pasteboard" })) << run.log().toStdString();
    Clients clients;
    const auto editor = clients.program(QStringLiteral("l3afpad"), {}, QStringLiteral("(Untitled)"));
    ASSERT_FALSE(editor.id.isEmpty());
    xdotool({ "windowactivate", "--sync", editor.id });
    ASSERT_TRUE(waitUntil([&] { return activeWindow() == editor.id; }));
    const auto kept = [&] { return storedClipboardTexts(run.storePath()); };
    // The editor's text replaced by `text`, all of it selected; typed for
    // real (GTK ignores sent events).
    const auto typeAndSelect = [](const QString& text) {
        xdotool({ "key", "ctrl+a" });
        xdotool({ "type", text });
        xdotool({ "key", "ctrl+a" });
    };
    const auto keptOnceMore = [&](qsizetype before, const QString& text) {
        return waitUntil([&] {
            const QStringList now = kept();
            return now.size() == before + 1 && now.back() == text;
        });
    };

    // Edit > Copy by the menu's own keys: Alt+E, then C.
    typeAndSelect(QStringLiteral("copied by the menu's keys"));
    qsizetype before = kept().size();
    xdotool({ "key", "alt+e" });
    const std::optional<QRect> menu = shownMenu(editor);
    ASSERT_TRUE(menu);
    xdotool({ "key", "c" });
    EXPECT_TRUE(keptOnceMore(before, QStringLiteral("copied by the menu's keys")))
        << kept().join(" | ").toStdString() << run.log().toStdString();

    // Edit > Copy with the mouse: the menu's title stands above where the
    // menu opened, and Copy halfway down it (three items and a separator
    // above it, as below).
    typeAndSelect(QStringLiteral("copied by a click in the menu"));
    before = kept().size();
    click(QPoint(menu->x() + 15, menu->y() - 10));
    const std::optional<QRect> clicked = shownMenu(editor);
    ASSERT_TRUE(clicked);
    click(clicked->center());
    EXPECT_TRUE(keptOnceMore(before, QStringLiteral("copied by a click in the menu")))
        << kept().join(" | ").toStdString();

    // Another program copies: kept. Then Ctrl+C with nothing selected in the
    // editor copies nothing, and keeps nothing: the other program still
    // holds the clipboard, and nobody asked it for its copy again.
    {
        // Counted before the other program copies: the bar may keep its copy
        // before this test reads the store again.
        before = kept().size();
        ScriptedOwner other(ScriptedOwner::text, "held by another program");
        ASSERT_TRUE(keptOnceMore(before, QStringLiteral("held by another program")))
            << kept().join(" | ").toStdString();
        const int asked = other.contentRequests();
        xdotool({ "key", "End" });
        const qsizetype keysSeen = run.log().count(QStringLiteral("a copy key"));
        fakeKeys({ { controlKey, true }, { cKey, true }, { cKey, false }, { controlKey, false } });
        ASSERT_TRUE(waitUntil([&] { return run.log().count(QStringLiteral("a copy key")) > keysSeen; }))
            << run.log().toStdString();
        // Longer than the half second a copy key once waited before it read.
        EXPECT_FALSE(waitUntil([&] { return kept().size() > before + 1 || other.contentRequests() > asked; },
            std::chrono::milliseconds(1500)))
            << kept().join(" | ").toStdString();
        EXPECT_TRUE(other.owns());
    }

    // Ctrl+C on a selection: exactly one record.
    typeAndSelect(QStringLiteral("copied by the key"));
    before = kept().size();
    fakeKeys({ { controlKey, true }, { cKey, true }, { cKey, false }, { controlKey, false } });
    EXPECT_TRUE(keptOnceMore(before, QStringLiteral("copied by the key")))
        << kept().join(" | ").toStdString() << run.log().right(4000).toStdString();

    // An office program's cell offers its text and pictures of it: the text
    // is kept.
    QImage cell(120, 20, QImage::Format_RGB32);
    cell.fill(Qt::white);
    QByteArray png, bmp;
    {
        QBuffer pngBuffer(&png), bmpBuffer(&bmp);
        pngBuffer.open(QIODevice::WriteOnly);
        bmpBuffer.open(QIODevice::WriteOnly);
        cell.save(&pngBuffer, "PNG");
        cell.save(&bmpBuffer, "BMP");
    }
    const QByteArray text = "Invoice 2026-0042";
    QByteArray utf16("\xff\xfe", 2);
    for (const QChar c : QString::fromLatin1(text))
        utf16.append(char(c.unicode() & 0xff)).append(char(c.unicode() >> 8));
    before = kept().size();
    ScriptedOwner office({ { "application/x-openoffice-embed-source-xml;windows_formatname=\"Star Embed "
                             "Source "
                             "(XML)\"",
                               "PK" },
        { "application/x-openoffice-objectdescriptor-xml;windows_formatname=\"Star Object Descriptor (XML)\"",
            "<descriptor/>" },
        { "application/x-openoffice-gdimetafile;windows_formatname=\"GDIMetaFile\"", "VCLMTF" },
        { "image/png", png }, { "image/bmp", bmp },
        { "text/html", "<table><tr><td>" + text + "</td></tr></table>" },
        { "text/rtf", "{\\rtf1 " + text + "}" }, { "text/richtext", "{\\rtf1 " + text + "}" },
        { "text/plain;charset=utf-16", utf16 }, { "text/plain;charset=utf-8", text }, { "UTF8_STRING", text },
        { "STRING", text } });
    ASSERT_TRUE(keptOnceMore(before, QString::fromLatin1(text))) << kept().join(" | ").toStdString();
    EXPECT_FALSE(storedCopies(run.storePath()).back().isImage);
}

TEST(ClipboardPanel, TheHotKeyOpensTheWindowACardClickCopiesAndEscapeClosesIt)
{
    DockRun run;
    {
        QString error;
        auto store = PersistenceController::open(run.storePath(), &error);
        ASSERT_TRUE(store) << error.toStdString();
        // A copy kept by an earlier session.
        ASSERT_TRUE(store->insert(Entity::Pasteboard,
            { { "text", QStringLiteral(" stored earlier ") },
                { "category", QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) },
                { "create", QDateTime::currentDateTime() } }));
        ASSERT_TRUE(store->save());
    }
    ASSERT_GT(run.start(), 0);
    ASSERT_TRUE(installTools(run, { "Pasteboard" })) << run.log().toStdString();
    const QString title = QStringLiteral("orbitShelf clipboard");
    // The hot key is registered once the bar is up; until then a press is lost.
    ASSERT_TRUE(waitUntil(
        [&] {
            if (visibleWindowsNamed(title).isEmpty())
                xdotool({ "key", "alt+shift+p" });
            return !visibleWindowsNamed(title).isEmpty();
        },
        std::chrono::seconds(10)))
        << run.log().toStdString();
    const QString window = visibleWindowsNamed(title).front();
    const QRect frame = windowGeometry(window);

    // The first card is the grid's top left one, right of the 200 wide tabs.
    const int gridLeft = frame.x() + 20 + 200 + 10;
    click(QPoint(gridLeft + 115, frame.y() + 20 + 40 + 145));
    // Read untrimmed: the card shows the text trimmed, the copy keeps it whole.
    const auto clipboard = [] {
        QProcess xclip;
        xclip.start(QStringLiteral("xclip"), { "-o", "-selection", "clipboard" });
        xclip.waitForFinished(2000);
        return QString::fromUtf8(xclip.readAllStandardOutput());
    };
    ASSERT_TRUE(waitUntil([&] { return clipboard() == QStringLiteral(" stored earlier "); }))
        << clipboard().toStdString();
    // The bar took the clipboard itself: that is no copy to keep again.
    EXPECT_TRUE(waitUntil([&] { return run.log().contains(QLatin1String("a copy of our own")); }))
        << run.log().toStdString();
    EXPECT_EQ(storedClipboardTexts(run.storePath()).size(), 1);

    xdotool({ "key", "Escape" });
    EXPECT_TRUE(waitUntil([&] { return visibleWindowsNamed(title).isEmpty(); }));
}
