#include "tools/NoteModel.h"

#include "state/Alerts.h"
#include "state/AppState.h"
#include "state/Logging.h"
#include "state/QuitSaving.h"
#include "state/RandomString.h"
#include "state/SaveFailures.h"
#include "state/UserDefaults.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTextBoundaryFinder>
#include <QTimer>

QString noteTitle(const std::optional<QString>& content)
{
    if (!content || content->isEmpty())
        return QStringLiteral(" untitled");
    constexpr int shown = 15;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, *content);
    qsizetype end = 0;
    for (int count = 0; count < shown; ++count) {
        const qsizetype next = graphemes.toNextBoundary();
        if (next < 0)
            break;
        end = next;
    }
    // A title that stops short of the note says so.
    const bool more = end < content->size();
    return QLatin1Char(' ') + content->left(end) + (more ? QStringLiteral("…") : QString());
}

double noteEditorWidth(double width)
{
    return width > 200 ? width - 200 : width;
}

DraftWrite draftWriteRule(const std::optional<QString>& seen, const QString& stored, const QString& ours)
{
    if (stored == ours)
        return {};
    if ((seen && stored == *seen) || stored.isEmpty())
        return { true, std::nullopt };
    return { true, stored };
}

namespace {

// The stored draft as this program last had it, one for every model of the
// process (the hub's notes and the bar's panel edit the same draft), for the
// settings file it was read from (a test points the store at another).
struct SeenDraft {
    QString file;
    QString text;
};
std::optional<SeenDraft>& seenDraft()
{
    static std::optional<SeenDraft> seen;
    return seen;
}
std::optional<QString> draftSeen()
{
    const std::optional<SeenDraft>& seen = seenDraft();
    if (!seen || seen->file != UserDefaults::fileName())
        return std::nullopt;
    return seen->text;
}
void setDraftSeen(const QString& text)
{
    seenDraft() = SeenDraft { UserDefaults::fileName(), text };
}

// A key no stored note has: keys are six random characters, so two notes
// could draw the same one and a bound draft would then write into the wrong
// note.
QString unusedNoteId(PersistenceController& store, const std::function<QString()>& draw)
{
    for (;;) {
        const QString id = draw();
        const auto found = store.fetch({ Entity::Note, { { QStringLiteral("id"), id } }, {}, 1 });
        if (!found || found->empty())
            return id; // the store cannot be read: its save fails and says so
    }
}

// `text` stored as a new note under a key of its own; whether it was saved.
bool insertNote(PersistenceController& store, const QString& text, const std::function<QString()>& draw)
{
    const QVariantMap values { { QStringLiteral("content"), text },
        { QStringLiteral("id"), unusedNoteId(store, draw) },
        { QStringLiteral("tag"), QStringLiteral("Default") },
        { QStringLiteral("createAt"), QDateTime::currentDateTimeUtc() } };
    return store.insert(Entity::Note, values) && store.save();
}

// The other program's draft as a note of its own, unless a note holds that
// text already (its draft was bound to it, or kept before). Whether the text
// is in the store.
bool keepAsNote(PersistenceController& store, const QString& text, const std::function<QString()>& draw)
{
    const auto same = store.fetch({ Entity::Note, { { QStringLiteral("content"), text } }, {}, 1 });
    if (same && !same->empty())
        return true;
    return insertNote(store, text, draw);
}

// Writes `text` as the draft by draftWriteRule, on what the settings file
// holds at this moment.
void writeDraftBy(PersistenceController& store, const QString& text, const std::function<QString()>& draw)
{
    UserDefaults::update(CustomNote::contentKey(), [&](const QVariant& stored) -> std::optional<QVariant> {
        const QString now = stored.typeId() == QMetaType::QString ? stored.toString() : QString();
        const DraftWrite rule = draftWriteRule(draftSeen(), now, text);
        if (!rule.write)
            return std::nullopt;
        if (rule.keepAsNote) {
            if (keepAsNote(store, *rule.keepAsNote, draw)) {
                qCInfo(lcStore) << "the note draft another orbitShelf of this user wrote is kept as a note";
            } else {
                // Both texts in the draft rather than one of them lost.
                qCWarning(lcStore)
                    << "the note draft another orbitShelf of this user wrote could not be kept "
                       "as a note; the draft holds both texts";
                return *rule.keepAsNote + QStringLiteral("\n\n") + text;
            }
        }
        return text;
    });
    setDraftSeen(text);
}

} // namespace

void forgetDraftSavedAsNote(AppState& state, PersistenceController& store)
{
    const CustomNote& draft = state.note;
    const QString content = draft.content();
    if (!draft.id().isEmpty() || content.isEmpty())
        return;
    const FetchRequest same { Entity::Note, { { QStringLiteral("content"), content } }, {}, 1 };
    const auto found = store.fetch(same);
    if (!found || found->empty())
        return;
    // Its text is in that note: shown again, "New Note" would store it twice.
    qCInfo(lcStore) << "the note draft is already stored as a note; the editor starts empty";
    setDraftSeen(content);
    writeDraftBy(store, QString(), &randomString);
}

namespace {

// The live models, on the main thread only. The hub's notes and the bar's
// note panel each have one over the same draft, and the one opening can
// come while the one closing still holds typing it has not written yet.
std::vector<NoteModel*>& liveModels()
{
    static std::vector<NoteModel*> models;
    return models;
}

} // namespace

NoteModel::NoteModel(AppState& state, PersistenceController& store, QObject* parent)
    : QObject(parent)
    , m_state(state)
    , m_store(store)
    , m_drawId(&randomString)
{
    liveModels().push_back(this);
    m_draftWrite.setSingleShot(true);
    m_draftWrite.setInterval(500);
    connect(&m_draftWrite, &QTimer::timeout, this, &NoteModel::writeDraftText);
    connect(&QuitSaving::shared(), &QuitSaving::saving, this, &NoteModel::writeDraftText);
    connect(&m_store, &PersistenceController::entityChanged, this, [this](Entity entity) {
        if (entity != Entity::Note)
            return;
        if (m_savingOneNote) {
            if (const auto row = rowOf(*m_savingOneNote)) {
                m_notes[*row].values.insert(QStringLiteral("content"), m_savingText);
                emit noteChanged(*row);
                return;
            }
        }
        reload();
    });
    reload();
}

NoteModel::~NoteModel()
{
    writeDraftText();
    std::erase(liveModels(), this);
}

QString NoteModel::draftContent() const
{
    return m_unwrittenText.value_or(m_state.note.content());
}

void NoteModel::writeDraftText()
{
    m_draftWrite.stop();
    if (m_unwrittenText)
        writeDraft(*std::exchange(m_unwrittenText, std::nullopt));
}

void NoteModel::writeDraft(const QString& text)
{
    writeDraftBy(m_store, text, m_drawId);
}

std::optional<int> NoteModel::rowOf(qint64 objectId) const
{
    const auto it = m_rows.constFind(objectId);
    return it == m_rows.cend() ? std::nullopt : std::optional<int>(*it);
}

void NoteModel::reload()
{
    m_notes = m_store.fetchAll(Entity::Note);
    m_rows.clear();
    m_rows.reserve(qsizetype(m_notes.size()));
    for (size_t i = 0; i < m_notes.size(); ++i)
        m_rows.insert(m_notes[i].objectId, int(i));
    emit notesReset();
}

bool NoteModel::saveNote()
{
    return store(SaveFor::Replacing);
}

bool NoteModel::store(SaveFor why)
{
    const CustomNote& draft = m_state.note;
    const QString content = draftContent();
    QString id = draft.id();
    if (!id.isEmpty()) {
        FetchRequest own { Entity::Note, { { QStringLiteral("id"), id } }, {}, 1 };
        const auto found = m_store.fetch(own);
        if (!found)
            return false;
        if (!found->empty()) {
            // An emptied note is stored empty: keeping its old text would
            // bring back what the user erased.
            if (!m_store.update(found->front(), { { QStringLiteral("content"), content } }))
                return false;
            m_savingOneNote = found->front().objectId;
            m_savingText = content;
            const bool saved = m_store.save();
            m_savingOneNote.reset();
            if (!saved)
                qCWarning(lcStore) << "the note being edited could not be saved; its text stays in the draft";
            return saved;
        }
        // Its note is gone: the text is a new draft again, not lost.
        qCInfo(lcStore) << "the note of the draft no longer exists; the draft becomes a new note";
        draft.setId(QString());
        id.clear();
        if (why == SaveFor::Typing)
            return true;
    }
    if (content.isEmpty())
        return true;
    return insertNote(m_store, content, m_drawId);
}

bool NoteModel::storeBeforeReplacing()
{
    // Whatever happens to the store, the text is kept in the user defaults.
    writeDraftText();
    if (saveNote())
        return true;
    // A save the store refused is told by the failed saves' notice, once
    // while it lasts; an alert as well would say the same twice.
    if (SaveFailures::shared().failing(SaveKind::Notes))
        return false;
    // Nothing told it (the store could not even be read): an alert, after
    // this action returns, as the alert takes the focus, which closes the
    // panel that hosts the notes, and with it this model.
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        showAlert(QCoreApplication::translate("NoteView", "The note could not be saved."),
            saveCauseSentence(SaveCause::Other) + QLatin1Char(' ')
                + QCoreApplication::translate("NoteView", "Its text stays in the editor."));
    });
    return false;
}

void NoteModel::replaceDraft(const QString& content, const QString& id)
{
    // The id first: setting the editor's text runs the change handler at
    // once, which writes into the note the draft is bound to.
    m_draftWrite.stop();
    m_unwrittenText.reset();
    m_state.note.setId(id);
    writeDraft(content);
    emit editorTextReplaced(content);
    m_state.publish();
}

void NoteModel::newNote()
{
    // An emptied note's draft is unbound so the next text starts a new note.
    if (draftContent().isEmpty() && m_state.note.id().isEmpty())
        return;
    if (!storeBeforeReplacing())
        return;
    replaceDraft(QString(), QString());
}

void NoteModel::openNote(Record note)
{
    if (!storeBeforeReplacing())
        return;
    replaceDraft(note.text(QStringLiteral("content")).value_or(QString()),
        note.text(QStringLiteral("id")).value_or(QString()));
}

void NoteModel::removeNote(Record note)
{
    m_store.remove(note);
    if (!m_store.save())
        return;
    const QString id = m_state.note.id();
    if (id.isEmpty() || note.text(QStringLiteral("id")) != id)
        return;
    // The editor keeps the text of the note it showed: unbound, it is a new
    // draft that "New Note" stores again.
    FetchRequest same { Entity::Note, { { QStringLiteral("id"), id } }, {}, 1 };
    const auto left = m_store.fetch(same);
    if (left && left->empty())
        m_state.note.setId(QString());
}

void NoteModel::noteTextChanged(const QString& text)
{
    m_unwrittenText = text;
    if (!m_draftWrite.isActive())
        m_draftWrite.start();
    if (!m_state.note.id().isEmpty())
        store(SaveFor::Typing);
}

QString NoteModel::draftText() const
{
    for (NoteModel* other : liveModels())
        if (other != this && &other->m_state == &m_state)
            other->writeDraftText();
    // What the editor shows is what this program has of the stored draft.
    const QString text = draftContent();
    if (!m_unwrittenText)
        setDraftSeen(text);
    return text;
}
