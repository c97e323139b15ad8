#include "switcher/SwitcherThumbnails.h"

#include "apps/AppsSource.h"
#include "apps/RunningApps.h"
#include "apps/Windows.h"
#include "state/AppState.h"
#include "switcher/FloatDock.h"
#include "switcher/SwitcherPopup.h"

#include "platform/Platform.h"

#include <QCoreApplication>
#include <QSet>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

QMap<quint32, QImage>& switcherThumbnails()
{
    static QMap<quint32, QImage> kept;
    return kept;
}

namespace {

// Passes left to ask again for the pictures a pass could not have.
int retriesLeft = 0;

void takePictures(bool onlyMissing)
{
    static bool scheduled = false;
    if (!FloatDock::previewsShown()) {
        // Previews off: nothing runs to keep windows' pictures until they
        // are turned on again (a settings write publishes the state).
        if (platform::hasCurrent())
            platform::current().windowServer().releasePictures();
        return;
    }
    if (scheduled)
        return;
    scheduled = true;
    // Before the first window to picture: a window's picture is its own only
    // where it drew after the server began keeping it.
    if (platform::hasCurrent())
        platform::current().windowServer().preparePictures();
    // One window per turn of the event loop, so a key pressed meanwhile is
    // handled between two captures, never behind all of them.
    auto pending = std::make_shared<std::vector<quint32>>();
    QSet<quint32> open;
    for (const auto& app : AppState::shared().allApps)
        if (app && app->windows)
            for (const auto& window : *app->windows)
                if (window && window->num) {
                    open.insert(*window->num);
                    if (!(onlyMissing && switcherThumbnails().contains(*window->num)))
                        pending->push_back(*window->num);
                }
    // Pictures of windows that have closed go at once: the server may give
    // a closed window's number to a new one.
    for (auto it = switcherThumbnails().begin(); it != switcherThumbnails().end();)
        it = open.contains(it.key()) ? std::next(it) : switcherThumbnails().erase(it);
    auto missed = std::make_shared<bool>(false);
    auto step = std::make_shared<std::function<void()>>();
    *step = [pending, missed, step] {
        if (pending->empty() || switcherPopupShown || !FloatDock::previewsShown()) {
            scheduled = false;
            // A window that had not drawn itself yet (or is minimised) has
            // no picture: asked again a little later, a few times.
            if (pending->empty() && *missed && retriesLeft > 0) {
                --retriesLeft;
                QTimer::singleShot(1000, QCoreApplication::instance(), [] { takePictures(true); });
            }
            step->operator=(nullptr);
            return;
        }
        const quint32 number = pending->back();
        pending->pop_back();
        if (const auto window = findWindowByNumber(int32_t(number))) {
            const AppState& state = AppState::shared();
            const CellSize cell = switcherCellSize(
                state.settings.disablePreview(), FloatDock::capturePermitted(), state.totalAppCount);
            if (auto image = window->captureWindowThumbnail(appStateModelSettings(), appsSource()))
                // Kept at the cell's size: painting then only copies pixels.
                switcherThumbnails().insert(number,
                    image->scaled(
                        int(cell.width), int(cell.height), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            else
                *missed = true;
        }
        QTimer::singleShot(0, QCoreApplication::instance(), *step);
    };
    QTimer::singleShot(0, QCoreApplication::instance(), *step);
}

} // namespace

void prepareSwitcherThumbnails(bool onlyMissing)
{
    retriesLeft = 5;
    takePictures(onlyMissing);
}
