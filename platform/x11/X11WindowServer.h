/*
 * Declares the X11 window server and pointer, which both work through one shared X11Context.
 * X11WindowServer reads windows and sends window-manager requests. X11Pointer reads and warps the
 * pointer. X11WindowServer keeps, for each window, the client size that resizeFrame last asked
 * for. A moveFrame made soon after sends that size rather than the size it reads back.
 */
#pragma once

#include "platform/Pointer.h"
#include "platform/WindowServer.h"
#include "platform/x11/X11Context.h"

#include <QElapsedTimer>
#include <QSize>

#include <map>
#include <memory>
#include <mutex>

namespace platform::x11 {

class X11WindowServer final : public WindowServer {
public:
    explicit X11WindowServer(std::shared_ptr<X11Context> ctx)
        : m_ctx(std::move(ctx))
    {
    }

    std::vector<ServerWindow> windowList() override;
    std::optional<ServerWindow> window(quint32 id) override;
    std::optional<quint32> windowAt(QPoint rootPoint) override;
    std::optional<qint32> processOfWindow(quint32 id) override;
    std::vector<quint64> spacesOfWindow(quint32 id) override;
    std::optional<quint32> activeWindow() override;
    bool hasSheet(quint32 id) override;
    std::optional<QImage> windowImage(quint32 id) override;
    // windowImage also calls ensureComposite itself, so this call only readies compositing ahead
    // of time.
    void preparePictures() override { m_ctx->ensureComposite(); }
    void releasePictures() override { m_ctx->releasePictures(); }
    std::vector<QImage> windowIcons(quint32 id) override;
    QRect primaryScreen() override { return m_ctx->primaryScreen(); }
    bool activate(quint32 id) override;
    bool minimize(quint32 id) override;
    bool unminimize(quint32 id) override;
    bool close(quint32 id) override;
    bool setFullScreen(quint32 id, bool on) override;
    bool moveFrame(quint32 id, QPoint topLeft) override;
    bool resizeFrame(quint32 id, QSize size) override;

private:
    // The client size asked last of each window, while the manager may not
    // have carried it out yet: a move that follows it carries it too.
    struct AskedSize {
        QSize client;
        // Restarted by each resizeFrame; once 1000 ms have passed, askedClientSize no longer
        // returns the entry.
        QElapsedTimer asked;
    };
    std::optional<QSize> askedClientSize(quint32 id);

    std::shared_ptr<X11Context> m_ctx;
    // Guards m_asked: resizeFrame writes to it and prunes expired entries, while moveFrame reads
    // it through askedClientSize.
    std::mutex m_askedMutex;
    std::map<quint32, AskedSize> m_asked;
};

class X11Pointer final : public Pointer {
public:
    explicit X11Pointer(std::shared_ptr<X11Context> ctx)
        : m_ctx(std::move(ctx))
    {
    }
    QPoint position() override;
    void warp(QPoint rootPoint) override;

private:
    std::shared_ptr<X11Context> m_ctx;
};

} // namespace platform::x11
