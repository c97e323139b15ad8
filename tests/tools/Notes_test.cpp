/*
 * Checks the notes tool at two levels: the pure rules that form list titles, editor width and
 * draft writes, each driven by a table of cases, and a NoteView working over a temporary object
 * store and temporary user defaults. The fixture sends synthetic key and mouse events to the view,
 * then reads back what reached the store, the shared AppState draft, the list titles and the
 * settings file. A note bound to a stored record is rewritten as it is typed. An unbound draft
 * reaches the store only through New Note, a tap on a row or saveNote.
 */
#include "network/FeatureViewTracker.h"
#include "state/Alerts.h"
#include "state/AppState.h"
#include "state/SaveFailures.h"
#include "tests/support/TempStores.h"
#include "tools/NoteView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Titles count user-perceived characters, not UTF-16 units: sixteen accented characters are 32
// units, and the title keeps 30 of them plus the ellipsis. Every title starts with a blank, and a
// newline is kept as it stands.
TEST(NoteTitle, ShowsFifteenUserPerceivedCharactersAfterABlankAndSaysWhenTheTextGoesOn)
{
    // A letter followed by a combining acute accent: two UTF-16 units that show as one character.
    const QString accented = QStringLiteral("e\u0301");
    // Two regional indicator symbols, each a surrogate pair: four UTF-16 units that show as one
    // character.
    const QString flag = QStringLiteral("\U0001F1EB\U0001F1F7");
    struct Row {
        std::optional<QString> content;
        QString title;
    };
    // Fifteen characters fit exactly, and a sixteenth cuts the title back to fifteen followed by
    // the ellipsis. Both absent and empty content give " untitled".
    for (const Row& row : {
             Row { std::nullopt, " untitled" },
             Row { "", " untitled" },
             Row { "abc", " abc" },
             Row { "123456789012345", " 123456789012345" },
             Row { "1234567890123456", " 123456789012345…" },
             Row { accented.repeated(16), " " + accented.repeated(15) + "…" },
             Row { flag.repeated(16), " " + flag.repeated(15) + "…" },
             Row { "one\ntwo", " one\ntwo" },
         })
        EXPECT_EQ(noteTitle(row.content), row.title) << row.content.value_or("(absent)").toStdString();
}

// Above 200 the editor gets the total less 200. At 200 or below it gets the whole width.
TEST(NoteEditorWidth, LeavesTheListTwoHundredWhenThereIsRoom)
{
    EXPECT_EQ(noteEditorWidth(1000), 800);
    // The boundary case: 201 leaves the editor a single unit.
    EXPECT_EQ(noteEditorWidth(201), 1);
    // At exactly 200 there is no room for the list, so the editor takes everything.
    EXPECT_EQ(noteEditorWidth(200), 200);
    EXPECT_EQ(noteEditorWidth(150), 150);
}

// In each row, seen is the draft this program last had, stored is what the settings hold now, and
// ours is what it would write. Another program's text is kept as a note only when stored is
// non-empty and differs from both seen and ours. An emptied or unchanged stored draft is simply
// overwritten.
TEST(DraftRule, AnotherProgramsDraftWrittenMeanwhileIsKeptNeverDropped)
{
    struct Row {
        const char* meaning;
        std::optional<QString> seen;
        QString stored, ours;
        DraftWrite result;
    };
    const Row rows[] = {
        { "the stored draft is what this program had", "abc", "abc", "abcd", { true, std::nullopt } },
        { "nothing to write", "abc", "abcd", "abcd", {} },
        { "the other program typed since", "", "first display text", "second display text",
            { true, QString("first display text") } },
        { "the other program emptied it", "abc", "", "abcd", { true, std::nullopt } },
        { "never had one, the stored is empty", std::nullopt, "", "x", { true, std::nullopt } },
        { "never had one, the stored holds text", std::nullopt, "older", "x", { true, QString("older") } },
    };
    for (const Row& row : rows)
        EXPECT_EQ(draftWriteRule(row.seen, row.stored, row.ours), row.result) << row.meaning;
}

// Each test gets fresh temporary defaults, a fresh store and a fresh AppState.
class Notes : public testing::Test {
protected:
    void SetUp() override
    {
        // The store converts to false when it could not be opened, and error() carries the reason.
        ASSERT_TRUE(store) << store.error().toStdString();
        // Captures this, so TearDown must clear the presenter before the fixture is destroyed.
        setAlertPresenter([this](const QString& message, const QString&) { alerts << message; });
    }
    void TearDown() override { setAlertPresenter({}); }

    // Saves at once, so the note is in the database file before any view, query or trigger reads
    // it. A failed ASSERT here leaves only this helper, not the test.
    void addNote(const QString& content, const QString& id, const QDateTime& created = {})
    {
        QVariantMap values { { "content", content }, { "id", id }, { "tag", "Default" } };
        if (created.isValid())
            values.insert("createAt", created);
        ASSERT_TRUE(store->insert(Entity::Note, values));
        ASSERT_TRUE(store->save());
    }
    // Fetches anew on every call. Tests index the result in insertion order, so notes()[2] is the
    // third note added.
    std::vector<Record> notes() const { return store->fetchAll(Entity::Note); }
    // Returns the first record whose id matches, or nullopt when there is none.
    std::optional<Record> noteWithId(const QString& id) const
    {
        for (const Record& r : notes())
            if (r.text("id") == id)
                return r;
        return std::nullopt;
    }
    // Makes the store refuse every change to notes, as a full disk would.
    void refuseNoteChanges()
    {
        // A second connection to the same SQLite file. Triggers are stored in the database, so
        // they also bind the store's own connection.
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "refusing");
        other.setDatabaseName(store.path());
        ASSERT_TRUE(other.open());
        QSqlQuery q(other);
        // One trigger for each statement kind, each aborting the statement before it changes the
        // Note table.
        for (const char* when : { "INSERT", "UPDATE", "DELETE" })
            ASSERT_TRUE(q.exec(QString("CREATE TRIGGER refuse_%1 BEFORE %1 ON \"Note\" BEGIN "
                                       "SELECT RAISE(ABORT, 'refused'); END")
                                   .arg(when)));
        // The handle is dropped before removeDatabase, because Qt warns and keeps the connection
        // while a QSqlDatabase still refers to it.
        other.close();
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase("refusing");
    }
    // sendEvent delivers synchronously, so the editor has handled both events when this returns.
    void key(NoteView& view, int code, const QString& text = {})
    {
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
        QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, text);
        QApplication::sendEvent(view.editor(), &press);
        QApplication::sendEvent(view.editor(), &release);
    }
    // The key code is the same for every character. The editor inserts the event's text.
    void type(NoteView& view, const QString& text)
    {
        for (const QChar c : text)
            key(view, Qt::Key_A, QString(c));
    }
    // Reads the display text of column 0 in each row, which is the title with its leading blank.
    QStringList rowTitles(const NoteView& view) const
    {
        QStringList titles;
        for (int row = 0; row < view.list()->model()->rowCount(); ++row)
            titles << view.list()->model()->index(row, 0).data().toString();
        return titles;
    }
    // Taps the centre of the row's rect in viewport coordinates. Tests that tap first size and
    // show the view, so the row has a place on screen.
    void tap(NoteView& view, int row)
    {
        const QRect at = view.list()->visualRect(view.list()->model()->index(row, 0));
        const QPointF point = at.center();
        QMouseEvent press(QEvent::MouseButtonPress, point, view.list()->viewport()->mapToGlobal(point),
            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, point, view.list()->viewport()->mapToGlobal(point),
            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view.list()->viewport(), &press);
        QApplication::sendEvent(view.list()->viewport(), &release);
    }

    // Declared before state, so the temporary settings and store are built before it and destroyed
    // after it.
    orbitshelf::test::TempUserDefaults defaults;
    orbitshelf::test::TempObjectStore store;
    // The draft shared by every view built on it. An empty note id means the draft is not bound to
    // a stored note.
    AppState state;
    QStringList alerts;
};

TEST_F(Notes, AnEmptyDraftIsNeverStored)
{
    addNote("stored", "AAAAAA");
    NoteView view(state, *store);
    view.resize(800, 450);
    view.show();
    // The editor starts empty, so New Note has nothing to store.
    view.newNoteButton()->click();
    EXPECT_EQ(notes().size(), 1u);

    // The tap stores nothing for an empty draft and opens the first row.
    tap(view, 0);
    EXPECT_EQ(notes().size(), 1u) << "a tap with an empty draft stores nothing";
    EXPECT_EQ(view.editor()->toPlainText(), "stored");
    EXPECT_EQ(state.note.id(), "AAAAAA");
}

TEST_F(Notes, NewNoteStoresTheDraftAndStartsAnEmptyOne)
{
    NoteView view(state, *store);
    view.show();
    type(view, "abc");
    EXPECT_TRUE(notes().empty()) << "typing a new draft stores nothing";
    // The lower bound for the creation time of the note about to be stored.
    const QDateTime before = QDateTime::currentDateTimeUtc().addMSecs(-1);
    view.newNoteButton()->click();

    ASSERT_EQ(notes().size(), 1u);
    const Record note = notes().front();
    EXPECT_EQ(note.text("content"), "abc");
    EXPECT_EQ(note.text("tag"), "Default");
    // An id of exactly six ASCII letters or digits. value_or("") makes an absent id fail the
    // match.
    EXPECT_TRUE(QRegularExpression("^[0-9A-Za-z]{6}$").match(note.text("id").value_or("")).hasMatch());
    const QDateTime created = note.value("createAt").toDateTime();
    EXPECT_GE(created, before);
    EXPECT_LE(created, QDateTime::currentDateTimeUtc());
    EXPECT_EQ(rowTitles(view), QStringList { " abc" });
    EXPECT_EQ(view.editor()->toPlainText(), "");
    EXPECT_EQ(state.note.content(), "");
    EXPECT_EQ(state.note.id(), "");
}

TEST_F(Notes, ATapStoresTheDraftThenTypingRewritesOnlyThatNote)
{
    // Three days back, so a rewrite that reset createAt to now would be caught.
    const QDateTime created = QDateTime::currentDateTimeUtc().addDays(-3);
    addNote("first", "AAAAAA", created);
    addNote("second", "BBBBBB", created);
    NoteView view(state, *store);
    view.resize(800, 450);
    view.show();
    type(view, "draft");
    // The tap first stores the typed draft as a third note, then opens "second".
    tap(view, 1);

    ASSERT_EQ(notes().size(), 3u) << "the new draft became a note";
    EXPECT_EQ(notes()[2].text("content"), "draft");
    EXPECT_EQ(view.editor()->toPlainText(), "second");
    EXPECT_EQ(state.note.id(), "BBBBBB");

    // Connected only after the tap, so only the keystroke's signals are counted.
    int resets = 0, rows = 0;
    QObject::connect(&view.model(), &NoteModel::notesReset, [&] { ++resets; });
    QObject::connect(&view.model(), &NoteModel::noteChanged, [&] { ++rows; });
    // Moves the cursor to the end so the keystroke appends: "second" becomes "second!".
    view.editor()->moveCursor(QTextCursor::End);
    type(view, "!");
    EXPECT_EQ(noteWithId("BBBBBB")->text("content"), "second!");
    EXPECT_EQ(noteWithId("BBBBBB")->value("createAt").toDateTime(), created);
    // Typing into a bound note leaves updateAt unset.
    EXPECT_FALSE(noteWithId("BBBBBB")->value("updateAt").isValid());
    EXPECT_EQ(noteWithId("AAAAAA")->text("content"), "first");
    EXPECT_EQ(notes()[2].text("content"), "draft");
    EXPECT_EQ(resets, 0) << "a keystroke redraws its row, not the list";
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(rowTitles(view)[1], " second!");
}

TEST_F(Notes, TheDraftSurvivesClosingAndRestarting)
{
    addNote("same", "AAAAAA");
    addNote("same", "BBBBBB");
    // Cleared so that the check below proves this view recorded its page view.
    FeatureViewTracker::shared().pageViewsDict.clear();
    {
        NoteView view(state, *store);
        view.show();
        EXPECT_TRUE(FeatureViewTracker::shared().pageViewsDict.contains("NoteView"));
        EXPECT_EQ(rowTitles(view), (QStringList { " same", " same" })) << "equal texts are two rows";
        // The view is destroyed at the closing brace without storing the draft.
        type(view, "unfinished");
    }
    EXPECT_EQ(notes().size(), 2u);
    // A fresh AppState, as at a restart, still brings back the typed text.
    AppState restarted;
    NoteView again(restarted, *store);
    again.show();
    EXPECT_EQ(again.editor()->toPlainText(), "unfinished");
    EXPECT_EQ(restarted.note.content(), "unfinished");
}

// The hub's notes and the bar's note panel edit one draft: the one opening
// while the other closes shows what was just typed there, and what it then
// writes does not take that typing back.
TEST_F(Notes, ASecondViewOfTheDraftShowsWhatTheFirstHasNotWrittenYet)
{
    NoteView hub(state, *store);
    hub.show();
    type(hub, "typed just now");
    NoteView panel(state, *store);
    panel.show();
    // Both views share one AppState, so the panel sees typing the hub has not written.
    EXPECT_EQ(panel.editor()->toPlainText(), "typed just now");
    hub.close();
    // Saving from the panel after the hub closed stores the draft once, with the text typed in the
    // hub.
    panel.model().saveNote();
    ASSERT_EQ(notes().size(), 1u);
    EXPECT_EQ(notes().front().text("content"), "typed just now");
}

TEST_F(Notes, TheEditorTakesTheWidthLessTheList)
{
    NoteView view(state, *store);
    view.resize(1000, 450);
    view.show();
    EXPECT_EQ(view.editor()->maximumWidth(), 800);
    // 600 less the list's 200 gives 400.
    view.resize(600, 450);
    EXPECT_EQ(view.editor()->maximumWidth(), 400) << "the width the hub gives the notes";
    // The layout settles only once events run, so the actual width follows the maximum after this.
    QCoreApplication::processEvents();
    EXPECT_EQ(view.editor()->width(), 400) << "the list gives way to the editor";
}

TEST_F(Notes, RemovingTheOpenNoteKeepsItsTextAsANewDraft)
{
    addNote("keep me", "AAAAAA");
    addNote("other", "BBBBBB");
    NoteView view(state, *store);
    view.show();
    view.model().openNote(notes()[0]);

    // notes()[1] is "other", the note not open.
    view.model().removeNote(notes()[1]);
    EXPECT_EQ(notes().size(), 1u);
    EXPECT_EQ(state.note.id(), "AAAAAA") << "removing another note leaves the editor";
    EXPECT_EQ(view.editor()->toPlainText(), "keep me");

    // Removing the open note clears the bound id but keeps its text in the editor.
    view.model().removeNote(notes()[0]);
    EXPECT_TRUE(notes().empty());
    EXPECT_EQ(state.note.id(), "");
    EXPECT_EQ(view.editor()->toPlainText(), "keep me");
    // The cursor sits at the start, so the key is inserted before the text: "!keep me".
    type(view, "!");
    EXPECT_TRUE(notes().empty()) << "the unbound draft is typed into, not saved";
    view.newNoteButton()->click();
    ASSERT_EQ(notes().size(), 1u);
    EXPECT_EQ(notes()[0].text("content"), "!keep me");
}

TEST_F(Notes, AnEmptiedNoteIsStoredEmptyAndNewNoteUnbindsIt)
{
    addNote("gone soon", "AAAAAA");
    NoteView view(state, *store);
    view.show();
    view.model().openNote(notes()[0]);
    view.editor()->selectAll();
    // The emptied note is written at once, and its title falls back to " untitled".
    key(view, Qt::Key_Delete);

    EXPECT_EQ(notes()[0].text("content"), "");
    EXPECT_EQ(rowTitles(view), QStringList { " untitled" });
    // With the editor empty, New Note stores nothing and only unbinds the note.
    view.newNoteButton()->click();
    EXPECT_EQ(state.note.id(), "");
    type(view, "fresh");
    EXPECT_EQ(notes()[0].text("content"), "") << "the next text is a new draft";
    view.newNoteButton()->click();
    // The second click stores "fresh" as a note of its own.
    EXPECT_EQ(notes().size(), 2u);
}

TEST_F(Notes, ANewKeyIsNeverOneAlreadyStored)
{
    addNote("taken", "AAAAAA");
    NoteView view(state, *store);
    QStringList draws { "AAAAAA", "AAAAAA", "BBBBBB" };
    // Each id is drawn from the list. Both "AAAAAA" draws clash with the stored note, so the third
    // draw is used.
    view.model().setIdSource([&] { return draws.takeFirst(); });
    // Sets the draft through the model without an editor, so the view need not be shown.
    view.model().noteTextChanged("new");
    view.model().newNote();
    ASSERT_EQ(notes().size(), 2u);
    EXPECT_EQ(notes()[1].text("id"), "BBBBBB");
}

TEST_F(Notes, ADraftTheStoreRefusesStaysInTheEditorAndIsToldOnce)
{
    addNote("stored", "AAAAAA");
    NoteView view(state, *store);
    view.show();
    // Resets the shared failure state, so an earlier test's failure cannot suppress this notice.
    SaveFailures::shared().succeeded(SaveKind::Notes);
    int told = 0;
    const QMetaObject::Connection heard = QObject::connect(&SaveFailures::shared(), &SaveFailures::toTell,
        [&](SaveKind kind, SaveCause) { told += kind == SaveKind::Notes; });
    // From here on every insert, update or delete on notes fails.
    refuseNoteChanges();
    type(view, "precious");

    view.newNoteButton()->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(view.editor()->toPlainText(), "precious");
    EXPECT_EQ(state.note.content(), "precious");

    // Opening another note first tries to store the draft. That fails, so the view stays on the
    // unbound draft.
    view.model().openNote(notes()[0]);
    QCoreApplication::processEvents();
    EXPECT_EQ(view.editor()->toPlainText(), "precious");
    EXPECT_EQ(state.note.id(), "");
    EXPECT_EQ(notes().size(), 1u);
    // Two failed saves, but the notice is sent once.
    EXPECT_EQ(told, 1) << "the failed saves' notice, once while it lasts";
    EXPECT_EQ(alerts, QStringList()) << "no alert saying the same again";
    // The lambda captures locals, and the shared singleton outlives the test, so the connection is
    // removed and the state reset.
    QObject::disconnect(heard);
    SaveFailures::shared().succeeded(SaveKind::Notes);
}

} // namespace

namespace {

// "New Note" stored the draft while the settings could not be written: the
// settings file still holds it as an unbound draft at the next start.
TEST_F(Notes, ADraftAlreadyStoredAsANoteIsNotBroughtBackAtStart)
{
    // An unbound draft whose text equals a stored note is cleared.
    addNote("already stored", "AAAAAA");
    state.note.setId(QString());
    state.note.setContent("already stored");
    forgetDraftSavedAsNote(state, *store);
    EXPECT_EQ(state.note.content(), "");
    NoteView view(state, *store);
    // The draft was cleared, so New Note has nothing to store again.
    view.newNoteButton()->click();
    EXPECT_EQ(notes().size(), 1u) << "nothing is stored twice";

    // A draft of its own, and one bound to its note, are the user's text.
    state.note.setContent("already stored but more");
    // The text differs from every stored note, so the draft is kept.
    forgetDraftSavedAsNote(state, *store);
    EXPECT_EQ(state.note.content(), "already stored but more");
    state.note.setId("AAAAAA");
    state.note.setContent("already stored");
    // A draft bound to a note id is kept even though its text equals that note.
    forgetDraftSavedAsNote(state, *store);
    EXPECT_EQ(state.note.content(), "already stored");
}

// The same user with the bar on a second display: the other program wrote
// its draft into the shared settings while this one's editor was open.
TEST_F(Notes, ADraftAnotherProgramWroteMeanwhileIsKeptAsANoteAndOursIsTheDraft)
{
    {
        NoteView view(state, *store);
        view.show();
        // The settings file changes under the open view. Typing then writes over it, and the other
        // program's text is stored as a note.
        ASSERT_TRUE(defaults.writeAsAnotherProgram({ { "note_content", "first display text" } }));
        type(view, "second display text");
    }
    // Reads the file itself, not this program's cached value.
    EXPECT_EQ(defaults.inFile("note_content").toString(), "second display text");
    ASSERT_EQ(notes().size(), 1u);
    EXPECT_EQ(notes().front().text("content"), "first display text");

    // Written again by this program alone: nothing more is kept; the other
    // program's text written once more is not kept twice.
    {
        // Only this program writes, so the stored draft is what it had and nothing is kept.
        NoteView view(state, *store);
        view.show();
        view.editor()->moveCursor(QTextCursor::End);
        type(view, "!");
    }
    EXPECT_EQ(defaults.inFile("note_content").toString(), "second display text!");
    EXPECT_EQ(notes().size(), 1u);
    {
        NoteView view(state, *store);
        view.show();
        // The other program writes the same text again. Since it is already a note, the count
        // stays at one.
        ASSERT_TRUE(defaults.writeAsAnotherProgram({ { "note_content", "first display text" } }));
        view.editor()->moveCursor(QTextCursor::End);
        type(view, "?");
    }
    EXPECT_EQ(notes().size(), 1u);
    EXPECT_EQ(defaults.inFile("note_content").toString(), "second display text!?");
}

} // namespace
