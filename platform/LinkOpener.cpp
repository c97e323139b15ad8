#include "platform/LinkOpener.h"

#include "platform/AppLauncher.h"
#include "platform/Services.h"

#include <QDesktopServices>

namespace platform {

void LinkOpener::openUrl(const QUrl& url)
{
    appLauncher()->openUrl(url);
}

void openLinksThroughLauncher(QObject* owner)
{
    auto* opener = new LinkOpener(owner);
    for (const char* scheme : { "http", "https", "file", "mailto" })
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), opener, "openUrl");
}

} // namespace platform
