/*
 * Sends http, https, file and mailto links that Qt opens to the application launcher: one
 * LinkOpener is Qt's handler for all four schemes, and its destructor withdraws each registration.
 */
#include "platform/LinkOpener.h"

#include "platform/AppLauncher.h"
#include "platform/Services.h"

#include <QDesktopServices>

namespace platform {

namespace {
constexpr const char* kSchemes[] = { "http", "https", "file", "mailto" };
}

LinkOpener::~LinkOpener()
{
    for (const char* scheme : kSchemes)
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

void LinkOpener::openUrl(const QUrl& url)
{
    appLauncher()->openUrl(url);
}

void openLinksThroughLauncher(QObject* owner)
{
    // Parented to owner, so it is freed with owner, and its destructor then unregisters it.
    auto* opener = new LinkOpener(owner);
    for (const char* scheme : kSchemes)
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), opener, "openUrl");
}

} // namespace platform
