#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

namespace platform::x11 {

class XConnection;

// A claim on the display itself: a selection owned at the X server, as window
// managers and compositors own theirs ("WM_S0", "_NET_WM_CM_S0"). Every
// program on the display sees the same owner, whatever its environment
// (runtime folder, session bus, user), and the server lets the selection go
// with the owner's connection however the process ends (kill -9 included).
// Held for the life of the object on a connection of its own.
class DisplayClaim final {
public:
    // `prefix` names the selection without the screen's number: "_ORBITSHELF_S"
    // gives "_ORBITSHELF_S0" on screen 0.
    explicit DisplayClaim(QByteArray prefix);
    ~DisplayClaim();
    DisplayClaim(const DisplayClaim&) = delete;
    DisplayClaim& operator=(const DisplayClaim&) = delete;

    enum class Outcome { claimed, heldByAnother, failed };
    // Owns the selection on the display named by DISPLAY, waiting up to
    // `waitMs` for another owner to go (0: asks once). `failed` when the
    // display cannot be reached or does not answer (error() says why).
    Outcome claim(int waitMs = 0);
    bool held() const { return m_held; }
    // The selection's name once the screen is known, e.g. "_ORBITSHELF_S0".
    QByteArray selectionName() const { return m_name; }
    QString error() const { return m_error; }

private:
    std::optional<bool> tryOnce();

    QByteArray m_prefix;
    QByteArray m_name;
    QString m_error;
    std::unique_ptr<XConnection> m_x;
    quint32 m_selection = 0;
    quint32 m_window = 0;
    bool m_held = false;
};

} // namespace platform::x11
