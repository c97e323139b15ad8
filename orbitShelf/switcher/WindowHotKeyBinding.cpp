#include "switcher/WindowHotKeyBinding.h"

#include "state/AppState.h"
#include "apps/SupportFolder.h"
#include "apps/Windows.h"
#include "network/ServiceRequests.h"
#include "platform/HotKeys.h"
#include "switcher/Hotkey.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcBinding, "orbitshelf.switcher.binding")

QString hotKeyChoiceLabel(const QString& choice)
{
    if (choice == QLatin1String("-"))
        return choice;
    if (choice == QLatin1String("disable"))
        return QStringLiteral("Disable");
    const QString text = windowHotKeyText(choice, AppState::shared().settings.shortcutOptionForHideWindow());
    return text.isEmpty() ? choice : text;
}

QString boundHotKeyOfWindow(quint32 windowNumber)
{
    const StringMap cache = AppState::shared().windowHotkeyCache();
    const QString number = QString::number(windowNumber);
    QString key;
    for (auto it = cache.constBegin(); it != cache.constEnd(); ++it) {
        if (it.value() == number)
            key = it.key();
    }
    return key;
}

namespace {

QString rebindWindowHotKey(quint32 number, const QString& choice)
{
    AppState& state = AppState::shared();
    const QString oldKey = boundHotKeyOfWindow(number);
    const auto code = choice == QLatin1String("disable") ? std::nullopt : keyCodeForCharacter(choice);
    // H and P are the bar's and the clipboard window's keys.
    if (choice != QLatin1String("disable") && (!code || !keyCodeCharacters().contains(*code)))
        return oldKey;
    // W carries the modifier its settings row chose (none: the binding is
    // kept without a key held); the others Option. A key not held yet is
    // asked for before anything changes: one another program holds binds
    // nothing, and the window keeps the key it had.
    std::optional<quint32> reference;
    const auto flags = code ? windowKeyFlags(*code) : std::nullopt;
    if (code && flags && !switcherHotKeyRefs().contains(*code)) {
        reference = registerHotKey(*code, *flags);
        if (!reference) {
            qCInfo(lcBinding).noquote() << "window" << number << "not bound to" << hotKeyChoiceLabel(choice)
                                        << ": another program holds it";
            return oldKey;
        }
    }

    StringMap cache = state.windowHotkeyCache();
    if (!oldKey.isEmpty()) {
        cache.remove(oldKey);
        state.setWindowHotkeyCache(cache);
        setWindowHotKeyOwner(oldKey, QString());
        // A key no window holds would otherwise stay grabbed, swallowing
        // Alt+<key> in every other program.
        if (oldKey != choice) {
            if (const auto oldCode = keyCodeForCharacter(oldKey))
                releaseSwitcherKey(*oldCode);
        }
    }
    if (!code)
        return QString();
    cache.insert(choice, QString::number(number));
    state.setWindowHotkeyCache(cache);
    // The number alone would follow the id to whatever window the X server
    // gives it next.
    setWindowHotKeyOwner(choice, windowHotKeyOwner(number));
    // Held already (for this window or another one, whose binding this
    // replaced): the registration stays.
    if (reference)
        switcherHotKeyRefs().insert(*code, *reference);
    const QString current = boundHotKeyOfWindow(number);
    trackFeature(QStringLiteral("Binding Hotkey-") + current);
    return current;
}

} // namespace

std::optional<QString> bindWindowHotKey(std::optional<quint32> number, const QString& choice)
{
    if (!number)
        return std::nullopt;
    AppState& state = AppState::shared();
    const StringMap before = state.windowHotkeyCache();
    const QString bound = rebindWindowHotKey(*number, choice);
    // The bar draws its buttons' keys from the bindings: it shows a change
    // at once, not only at the next change of something else (the focus
    // going back to a window that had it before the editor opened).
    if (state.windowHotkeyCache() != before)
        state.publish();
    return bound;
}

QString windowHotKeyRefusalNote(const QString& character)
{
    if (!windowHotKeyRefused(character))
        return QString();
    return QCoreApplication::translate(
        "ShortcutRegisterView", "%1 is taken by another program; it is not registered.")
        .arg(hotKeyChoiceLabel(character));
}

ShortcutRegisterView::ShortcutRegisterView(std::shared_ptr<Windows> window, QWidget* parent)
    : QComboBox(parent)
    , m_window(std::move(window))
{
    setToolTip(tr("Select Key"));
    for (const QString& key : hotKeyChoices())
        addItem(hotKeyChoiceLabel(key), key);
    showHeldKey();
    view()->installEventFilter(this);
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (!m_window)
            return;
        const QString choice = itemData(index).toString();
        const auto bound = bindWindowHotKey(m_window->num, choice);
        m_refusedChoice = bound && *bound != choice && windowHotKeyRefused(choice) ? choice : QString();
        if (bound)
            showHeldKey();
    });
    // A key taken on a later try, or refused meanwhile, shows at once.
    connect(&hotKeyStatus(), &HotKeyStatus::changed, this, &ShortcutRegisterView::showHeldKey);
}

QString ShortcutRegisterView::refusalNote() const
{
    const QString stored = m_window && m_window->num ? boundHotKeyOfWindow(*m_window->num) : QString();
    const QString chosen = windowHotKeyRefusalNote(m_refusedChoice);
    return chosen.isEmpty() ? windowHotKeyRefusalNote(stored) : chosen;
}

void ShortcutRegisterView::showHeldKey()
{
    const QString bound = m_window && m_window->num ? boundHotKeyOfWindow(*m_window->num) : QString();
    {
        QSignalBlocker block(this);
        setCurrentIndex(windowHotKeyRefused(bound) ? -1 : findData(bound));
    }
    const QString note = refusalNote();
    qCDebug(lcBinding).noquote()
        << QStringLiteral("hot key picker shows \"%1\" note \"%2\"").arg(currentText(), note);
    emit refusalChanged(note);
}

WindowHotKeyPicker::WindowHotKeyPicker(std::shared_ptr<Windows> window, QWidget* parent)
    : QWidget(parent)
    , m_picker(new ShortcutRegisterView(std::move(window), this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_picker);
    auto* note = new QLabel(this);
    note->setObjectName(QStringLiteral("refused"));
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color: #d63031;"));
    column->addWidget(note);
    const auto show = [note](const QString& text) {
        note->setText(text);
        note->setVisible(!text.isEmpty());
    };
    show(m_picker->refusalNote());
    connect(m_picker, &ShortcutRegisterView::refusalChanged, note, show);
    setFocusProxy(m_picker);
}

void ShortcutRegisterView::showEvent(QShowEvent* event)
{
    QComboBox::showEvent(event);
    // In its window: the window manager places the window after this.
    const QRect at(mapTo(window(), QPoint(0, 0)), size());
    qCDebug(lcBinding).noquote() << QStringLiteral("hot key picker in its window at %1,%2 %3x%4")
                                        .arg(at.x())
                                        .arg(at.y())
                                        .arg(at.width())
                                        .arg(at.height());
}

int ShortcutRegisterView::choiceTyped(const QKeyEvent& event) const
{
    if (event.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))
        return -1;
    const QString text = event.text().toLower();
    if (text.size() == 1 && text != QLatin1String("-"))
        if (const int index = findData(text); index >= 0)
            return index;
    // On a Russian layout the N key types "т": the key is taken as the
    // programs take it for Alt+N.
    platform::HotKeys* keys = platform::hotKeys();
    const std::optional<quint16> code = keys ? keys->keyCodeOfScanCode(event.nativeScanCode()) : std::nullopt;
    const QString character = code ? keyCodeCharacters().value(*code) : QString();
    return character.isEmpty() ? -1 : findData(character);
}

void ShortcutRegisterView::keyPressEvent(QKeyEvent* event)
{
    const int index = choiceTyped(*event);
    if (index < 0) {
        QComboBox::keyPressEvent(event);
        return;
    }
    if (index != currentIndex()) {
        setCurrentIndex(index);
        emit activated(index);
    }
}

bool ShortcutRegisterView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view() && event->type() == QEvent::KeyPress) {
        const int index = choiceTyped(*static_cast<QKeyEvent*>(event));
        if (index >= 0) {
            view()->setCurrentIndex(model()->index(index, modelColumn()));
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

void ShortcutRegisterView::showPopup()
{
    QComboBox::showPopup();
    qCDebug(lcBinding) << "hot key picker opened";
}
