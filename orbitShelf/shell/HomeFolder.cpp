/*
 * Fills in an unset or empty HOME from the password entry of the real user ID, or gives the reason
 * it cannot.
 */
#include "shell/HomeFolder.h"

#include <QByteArray>

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

bool ensureHomeIsSet(QString* error)
{
    if (!qEnvironmentVariableIsEmpty("HOME"))
        return true;
    const uid_t uid = ::getuid();
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf may give -1 when it knows no size; 16384 bytes is then the first try.
    std::vector<char> buffer(size_t(size > 0 ? size : 16384));
    struct passwd entry { };
    struct passwd* found = nullptr;
    int status = 0;
    // ERANGE means the buffer was too small, so it doubles and asks again.
    while ((status = ::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found)) == ERANGE)
        buffer.resize(buffer.size() * 2);
    // A relative or empty home counts as none.
    if (status != 0 || !found || !found->pw_dir || found->pw_dir[0] != '/') {
        *error = QStringLiteral("orbitShelf cannot find the user's home folder: HOME is not set and the "
                                "password database names no home for user %1.")
                     .arg(uid);
        return false;
    }
    ::setenv("HOME", found->pw_dir, 1);
    return true;
}
