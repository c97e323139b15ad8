#pragma once

// Links clicked in this program's own windows (the About page, the update
// link) open through the application launcher. Qt would start its URL
// handler with this program's environment, platform forced to X11 and all;
// the launcher hands on the session's (sessionEnvironment).

#include <QObject>
#include <QUrl>

namespace platform {

class LinkOpener final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Qt keeps a handler's address: it is taken back before it goes.
    ~LinkOpener() override;

public slots:
    void openUrl(const QUrl& url);
};

// Makes a LinkOpener, owned by `owner`, the handler of web and file links.
void openLinksThroughLauncher(QObject* owner);

} // namespace platform
