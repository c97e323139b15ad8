/*
 * Shows an application's windows as a pop-up column of buttons, each with an icon and a one-line
 * title, separated by thin lines. Clicking a row hands that window to the activator, then closes
 * the list, which deletes itself. openStackWindowList builds the list from the app's sorted
 * windows and places it under or over the anchor, inside the screen. While the list is open,
 * titles follow titleChanged.
 */
#include "dock/buttons/StackWindowList.h"

#include "apps/Activation.h"
#include "apps/ActiveApp.h"
#include "apps/AppIcons.h"
#include "apps/ScreenPlaces.h"
#include "apps/Windows.h"
#include "dock/drawing/AppIconButtonStyle.h"
#include "dock/drawing/DockIcons.h"
#include "dock/layout/PopUpPlacement.h"
#include "state/AppState.h"

#include <QGuiApplication>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kListWidth = 300;
constexpr int kRowPadding = 3;
constexpr int kRowSpacing = 3;

} // namespace

StackWindowList::StackWindowList(const AppState& state, std::vector<std::shared_ptr<Windows>> windows,
    StackWindowActivator activate, QWidget* parent)
    : QFrame(parent, Qt::Popup)
    , m_windows(std::move(windows))
    , m_activate(std::move(activate))
{
    // The list is deleted on close, so the pointer openStackWindowList returns must not be used
    // after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::StyledPanel);
    setFixedWidth(kListWidth);
    setWindowTitle(QStringLiteral("orbitShelf windows"));
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(kRowSpacing);
    const double iconSize = state.appIcon.height();
    for (int i = 0; i < int(m_windows.size()); ++i) {
        const std::shared_ptr<Windows>& window = m_windows[size_t(i)];
        auto* row = new QToolButton(this);
        row->setStyle(AppIconButtonStyle::shared());
        row->setAutoRaise(true);
        row->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The icon is a third of the app icon's height, rounded, and at least 1: 48 gives 16.
        const int tile = std::max(1, int(std::lround(iconSize / 3)));
        // The window's own icon comes first. Failing that, the app's icon by process id is used,
        // with 0 when there is no window or app id.
        const QIcon own = window
            ? windowButtonIcon(state.allApps.value(window->appId.value_or(0)).get(), *window)
            : QIcon();
        row->setIcon(own.isNull() ? runningAppIcon(state, window ? window->appId.value_or(0) : 0) : own);
        row->setIconSize(QSize(tile, tile));
        m_rows.push_back(row);
        // showTitle reads m_rows at this index, so the button is pushed first.
        showTitle(i);
        row->setContentsMargins(kRowPadding, kRowPadding, kRowPadding, kRowPadding);
        // The lambda captures the index, so activateRow looks the window up again.
        connect(row, &QToolButton::clicked, this, [this, i] { activateRow(i); });
        rows->addWidget(row);
        auto* divider = new QFrame(this);
        divider->setFrameShape(QFrame::HLine);
        divider->setFrameShadow(QFrame::Plain);
        rows->addWidget(divider);
    }
    // A window renamed while the list is open shows its new title.
    connect(&state, &AppState::titleChanged, this, [this](quint32 number) {
        // Windows are matched by num, and null entries are skipped.
        for (int i = 0; i < int(m_windows.size()); ++i)
            if (m_windows[size_t(i)] && m_windows[size_t(i)]->num == number)
                showTitle(i);
    });
}

void StackWindowList::showTitle(int row)
{
    const std::shared_ptr<Windows>& window = m_windows[size_t(row)];
    QToolButton* button = m_rows[size_t(row)];
    const QString title = window ? window->title.value_or(QString()) : QString();
    // One line: a long title ends in an ellipsis.
    const int room = kListWidth - button->iconSize().width() - 4 * kRowPadding - 8;
    button->setText(button->fontMetrics().elidedText(title, Qt::ElideRight, std::max(0, room)));
    button->setToolTip(title);
}

void StackWindowList::activateRow(int row)
{
    if (row < 0 || row >= int(m_windows.size()))
        return;
    // The copy keeps the window alive while the activator runs and the list closes.
    const std::shared_ptr<Windows> window = m_windows[size_t(row)];
    if (m_activate && window)
        m_activate(window);
    close();
}

// The activator does nothing for a null window.
void activateStackedWindow(const std::shared_ptr<Windows>& window)
{
    if (window)
        activateWindow(*window, kClickSourceDock, false);
}

StackWindowList* openStackWindowList(
    const AppState& state, const ActiveApp& app, const QRect& anchor, StackWindowActivator activate)
{
    auto* list
        = new StackWindowList(state, app.sortAppWindows(state.settings.replaceFinder()), std::move(activate));
    // The list is sized first, so the placement knows its size.
    list->adjustSize();
    // Below the button when the screen has room there, else above it (a
    // bottom bar has none below).
    QRect frame(QPoint(anchor.center().x() - list->width() / 2, anchor.bottom() + 4), list->size());
    // The frame starts centred on the anchor, 4 pixels below it: an anchor centred at x 500 and a
    // 300-wide list give a left edge of 350. With no screen there, the frame is used as it is.
    if (const QScreen* screen = screenAtPoint(anchor.center())) {
        const QRect area = screenAvailableGeometry(screen);
        // The list is flipped to 4 pixels above the anchor, then kept inside the available area.
        if (frame.bottom() > area.bottom())
            frame.moveTop(anchor.top() - 4 - frame.height());
        frame = fittedInside(QRectF(frame), QRectF(area), QSizeF(list->minimumSizeHint())).toRect();
    }
    list->setGeometry(frame);
    list->show();
    return list;
}
