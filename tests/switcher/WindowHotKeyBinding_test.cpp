/*
 * Checks how a window's hot key is bound, moved, refused and registered. It goes through
 * bindWindowHotKey, the shared AppState cache, and the SwitcherTest fixture's registered() list of
 * keys held. The cache maps a key choice to a window number as text. registered() shows one entry
 * per key actually held. The picker tests drive ShortcutRegisterView with key presses or activated
 * choices, then read back the binding, the shown choice and the refusal note. The fixture's
 * hotKeys.scanCodes and hotKeys.taken set the desktop's key map and the keys other programs hold.
 */
#include "tests/switcher/SwitcherFixture.h"

#include "apps/SupportFolder.h"
#include "apps/Windows.h"
#include "platform/KeyCodes.h"
#include "switcher/WindowHotKeyBinding.h"

#include <QCoreApplication>
#include <QKeyEvent>

using namespace orbitshelf::test;

using WindowHotKeyTest = SwitcherTest;

// Each step is checked three ways: the returned key, the cache and the registrations. Moving
// window 4242 from a to b leaves only b's entry registered. Giving b to window 77 takes it from
// 4242 and keeps the one registration.
TEST_F(WindowHotKeyTest, RebindingMovesTheKeyAndLetsGoOfTheOldOne)
{
    // The bar draws its buttons' keys from the bindings: every change is
    // told at once.
    int notices = 0;
    // The connection is dropped at the end, because the lambda holds notices by reference and must
    // not run after this frame is gone.
    const QMetaObject::Connection counting
        = QObject::connect(&AppState::shared(), &AppState::changed, [&notices] { ++notices; });
    EXPECT_EQ(bindWindowHotKey(4242u, QStringLiteral("a")), QStringLiteral("a"));
    EXPECT_GE(notices, 1);
    EXPECT_EQ(AppState::shared().windowHotkeyCache(), (StringMap { { "a", "4242" } }));
    EXPECT_EQ(registered(), QStringList { "0/0x800" });

    EXPECT_EQ(bindWindowHotKey(4242u, QStringLiteral("b")), QStringLiteral("b"));
    EXPECT_EQ(AppState::shared().windowHotkeyCache(), (StringMap { { "b", "4242" } }));
    EXPECT_EQ(registered(), QStringList { "11/0x800" }) << "Alt+A is no one's any more";

    EXPECT_EQ(bindWindowHotKey(77u, QStringLiteral("b")), QStringLiteral("b"));
    EXPECT_EQ(AppState::shared().windowHotkeyCache(), (StringMap { { "b", "77" } }));
    EXPECT_EQ(boundHotKeyOfWindow(4242), QString());
    EXPECT_EQ(registered(), QStringList { "11/0x800" });

    // Reset so that the check below proves the unbinding alone emitted changed.
    notices = 0;
    EXPECT_EQ(bindWindowHotKey(77u, QStringLiteral("disable")), QString());
    EXPECT_TRUE(AppState::shared().windowHotkeyCache().isEmpty());
    EXPECT_TRUE(registered().isEmpty());
    EXPECT_GE(notices, 1) << "a key let go is told too";
    QObject::disconnect(counting);
}

// A window without a number yields nullopt, while the reserved letters h and p yield an empty
// string; neither touches the cache or the registrations.
TEST_F(WindowHotKeyTest, WindowsWithoutNumbersAndReservedKeysBindNothing)
{
    EXPECT_EQ(bindWindowHotKey(std::nullopt, QStringLiteral("a")), std::nullopt);
    EXPECT_EQ(bindWindowHotKey(5u, QStringLiteral("h")), QString());
    EXPECT_EQ(bindWindowHotKey(5u, QStringLiteral("p")), QString());
    EXPECT_TRUE(AppState::shared().windowHotkeyCache().isEmpty());
    EXPECT_TRUE(registered().isEmpty());
}

// Stored bindings are read by startHotKeys: window two's a is registered as "0/0x800", while the
// stored h binding gets no entry.
TEST_F(WindowHotKeyTest, StoredBindingsOfReservedKeysAreNotRegistered)
{
    const QString one = QString::number(fake.addWindow(100, QStringLiteral("one")));
    const QString two = QString::number(fake.addWindow(100, QStringLiteral("two")));
    AppState::shared().setWindowHotkeyCache({ { "h", one }, { "a", two } });
    startHotKeys(HotKeyModifier::Option);
    EXPECT_TRUE(registered().contains(QStringLiteral("0/0x800")));
    EXPECT_FALSE(registered().contains(QStringLiteral("4/0x800")));
}

// Ten digits and 26 letters, minus h and p, give 34 keys; disable comes last for 35 in all.
TEST(WindowHotKeyChoices, DigitsAndLettersButHAndPThenDisable)
{
    const QStringList choices = hotKeyChoices();
    EXPECT_EQ(choices.size(), 35);
    EXPECT_EQ(choices.first(), QStringLiteral("1"));
    EXPECT_EQ(choices.last(), QStringLiteral("disable"));
    EXPECT_FALSE(choices.contains(QStringLiteral("h")));
    EXPECT_FALSE(choices.contains(QStringLiteral("p")));
    EXPECT_EQ(hotKeyChoiceLabel(QStringLiteral("a")), QStringLiteral("Alt + A"));
    EXPECT_EQ(hotKeyChoiceLabel(QStringLiteral("disable")), QStringLiteral("Disable"));
}

// The press carries the key code as its native scan code. The picker tries the typed text as a
// choice first, then maps the scan code through hotKeys.scanCodes.
TEST_F(WindowHotKeyTest, ThePickerTakesAKeyOfANonLatinLayoutAsTheProgramsDo)
{
    auto window = std::make_shared<Windows>();
    window->num = 4242;
    ShortcutRegisterView picker(window);
    const auto type = [&picker](const QString& text, quint32 scanCode) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, scanCode, 0, 0, text);
        QCoreApplication::sendEvent(&picker, &press);
    };
    // The N key (X key code 57) on a Russian layout: "т".
    hotKeys.scanCodes = { { 57, platform::keycode::n } };
    type(QStringLiteral("т"), 57);
    EXPECT_EQ(boundHotKeyOfWindow(4242), QStringLiteral("n"));
    // The typed letter still goes first: "b" from a key the desktop calls N
    // (another layout's letter there).
    type(QStringLiteral("b"), 57);
    EXPECT_EQ(boundHotKeyOfWindow(4242), QStringLiteral("b"));
    // A key with no choice of its own changes nothing.
    hotKeys.scanCodes = { { 36, platform::keycode::returnKey } };
    type(QStringLiteral("ж"), 36);
    // 99 has no entry in scanCodes at all, so this press fails both lookups.
    type(QStringLiteral("ж"), 99);
    EXPECT_EQ(boundHotKeyOfWindow(4242), QStringLiteral("b"));
}

TEST_F(WindowHotKeyTest, AKeyAnotherProgramHoldsIsSaidAndNeverShownAsBound)
{
    auto window = std::make_shared<Windows>();
    window->num = 4242;
    WindowHotKeyPicker shown(window);
    ShortcutRegisterView& picker = *shown.picker();
    // Emits activated with the choice's index, as a pick from the list would.
    const auto choose = [&picker](const QString& choice) { emit picker.activated(picker.findData(choice)); };
    const QString altOneNote = QStringLiteral("Alt + 1 is taken by another program; it is not registered.");
    // Marks the 1 key with this modifier as held by another program, so registering it fails.
    hotKeys.taken.insert({ platform::keycode::one, 0x800 });

    // Without a key before, the window stays without one.
    choose(QStringLiteral("1"));
    EXPECT_TRUE(AppState::shared().windowHotkeyCache().isEmpty());
    EXPECT_TRUE(registered().isEmpty());
    // -1: the picker shows no choice rather than the refused one; the note says why, and
    // takenHotKeys() lists the label too.
    EXPECT_EQ(picker.currentIndex(), -1);
    EXPECT_EQ(picker.refusalNote(), altOneNote);
    EXPECT_TRUE(takenHotKeys().contains(QStringLiteral("Alt + 1")));

    // With a key before, it keeps that one and its registration.
    choose(QStringLiteral("2"));
    // A successful pick clears the note.
    EXPECT_EQ(picker.refusalNote(), QString());
    choose(QStringLiteral("1"));
    EXPECT_EQ(AppState::shared().windowHotkeyCache(), (StringMap { { "2", "4242" } }));
    EXPECT_EQ(registered(), QStringList { "19/0x800" });
    EXPECT_EQ(picker.currentData().toString(), QStringLiteral("2"));
    EXPECT_EQ(picker.refusalNote(), altOneNote);

    // Another window's held key is handed over as before.
    EXPECT_EQ(bindWindowHotKey(77u, QStringLiteral("2")), QStringLiteral("2"));
    EXPECT_EQ(registered(), QStringList { "19/0x800" });
}

TEST_F(WindowHotKeyTest, AStoredBindingAnotherProgramHoldsIsKeptButNotShownAsBound)
{
    const quint32 number = fake.addWindow(100, QStringLiteral("bound"));
    AppState::shared().setWindowHotkeyCache({ { "1", QString::number(number) } });
    hotKeys.taken.insert({ platform::keycode::one, 0x800 });
    startHotKeys(HotKeyModifier::Option);
    // The refused binding stays in the cache and is listed by refusedWindowHotKeys(), so a later
    // pass can try it again.
    EXPECT_EQ(refusedWindowHotKeys(), QStringList { "1" });
    EXPECT_EQ(AppState::shared().windowHotkeyCache().value("1"), QString::number(number))
        << "kept for a start where the key is free";

    auto window = std::make_shared<Windows>();
    window->num = number;
    ShortcutRegisterView picker(window);
    EXPECT_EQ(picker.currentIndex(), -1);
    EXPECT_EQ(
        picker.refusalNote(), QStringLiteral("Alt + 1 is taken by another program; it is not registered."));

    // Let go by the other program: held on the next pass, and shown.
    hotKeys.taken.clear();
    startHotKeys(HotKeyModifier::Option);
    EXPECT_TRUE(refusedWindowHotKeys().isEmpty());
    // The picker built before the second pass follows the new state without being rebuilt.
    EXPECT_EQ(picker.currentData().toString(), QStringLiteral("1"));
    EXPECT_EQ(picker.refusalNote(), QString());
}
