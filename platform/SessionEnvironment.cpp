#include "platform/SessionEnvironment.h"

#include <mutex>
#include <optional>

namespace platform {

namespace {
    // Read from the threads that start shell runs as well as the main thread.
    std::mutex rememberedMutex;
    std::optional<QProcessEnvironment> remembered;
} // namespace

void rememberSessionEnvironment(const QStringList& ownMarks)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& name : ownMarks)
        environment.remove(name);
    std::lock_guard lock(rememberedMutex);
    remembered = environment;
}

QProcessEnvironment sessionEnvironment()
{
    {
        std::lock_guard lock(rememberedMutex);
        if (remembered)
            return *remembered;
    }
    return QProcessEnvironment::systemEnvironment();
}

void forgetSessionEnvironment()
{
    std::lock_guard lock(rememberedMutex);
    remembered.reset();
}

} // namespace platform
