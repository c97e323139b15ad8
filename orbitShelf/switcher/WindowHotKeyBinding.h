#pragma once

// Binding one window to Alt plus a digit or letter from the window-tag
// editor. The bindings live in AppState::windowHotkeyCache. Main thread.

#include <QComboBox>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class Windows;

// "Disable" for "disable", "Alt + A" for "a" (W with its row's modifier).
QString hotKeyChoiceLabel(const QString& choice);

// The key the window number is bound to, empty when none.
QString boundHotKeyOfWindow(quint32 windowNumber);

// Binds window `number` to `choice` ("disable" unbinds it): drops its old
// binding, takes the key from any other window, registers Option plus the
// key and lets go of a key no window holds any more. Returns the key the
// window is bound to afterwards; none when the window has no number.
std::optional<QString> bindWindowHotKey(std::optional<quint32> number, const QString& choice);

// What the picker says under its choices: "Alt + 1 is taken by another
// program; it is not registered." for `character` when another program
// holds that key, else empty.
QString windowHotKeyRefusalNote(const QString& character);

// The "Select Key" picker of one window. A key another program holds is
// never shown as chosen: the picker shows the key the window holds (none
// when it holds none), and `refusalChanged` gives the note to show.
class ShortcutRegisterView final : public QComboBox {
    Q_OBJECT
public:
    explicit ShortcutRegisterView(std::shared_ptr<Windows> window, QWidget* parent = nullptr);

    // The note for the key chosen last or the window's stored one, empty
    // when neither is held by another program.
    QString refusalNote() const;

    void showPopup() override;

signals:
    void refusalChanged(const QString& note);

protected:
    void showEvent(QShowEvent* event) override;
    // A typed digit or letter picks its key, open or closed: the choices all
    // begin with the modifier's name, so the list's own search finds none.
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int choiceTyped(const QKeyEvent& event) const;
    // Shows the key the window holds and tells the note.
    void showHeldKey();

    std::shared_ptr<Windows> m_window;
    QString m_refusedChoice; // the last choice another program held
};

// The picker with its note beneath, as the tag editor shows it.
class WindowHotKeyPicker final : public QWidget {
    Q_OBJECT
public:
    explicit WindowHotKeyPicker(std::shared_ptr<Windows> window, QWidget* parent = nullptr);
    ShortcutRegisterView* picker() const { return m_picker; }

private:
    ShortcutRegisterView* m_picker;
};
