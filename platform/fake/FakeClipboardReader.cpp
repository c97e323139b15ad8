/*
 * Plays a CLIPBOARD owner for tests: read() answers from the `offered` map through
 * readClipboardTargets under the caller's limits, and watchOwners() keeps one callback that
 * takeOwnership() later posts. Answers and notices are posted queued to the given context object,
 * never run inside the call.
 */
#include "platform/fake/FakeClipboardReader.h"

#include <QBuffer>
#include <QMetaObject>

namespace platform::fake {

void FakeClipboardReader::read(
    const ClipboardLimits& limits, QObject* context, std::function<void(ClipboardRead)> done)
{
    ++reads;
    ClipboardRead result;
    if (!answers) {
        result.outcome = ClipboardRead::Outcome::NoAnswer;
        result.detail = QStringLiteral("the scripted owner does not answer");
    } else {
        // The offered targets are the map's keys; each lookup copies the bytes of one target.
        result = readClipboardTargets(
            offered.keys(),
            [this](const QString& target) -> std::optional<QByteArray> {
                const auto it = offered.constFind(target);
                return it == offered.cend() ? std::nullopt : std::optional<QByteArray>(*it);
            },
            limits);
        result.ownerKnown = namesOwner;
        result.ownerPid = ownerPid;
        result.ownerClass = ownerClass;
    }
    // The result is copied into the posted call, so later changes to `offered` do not alter an
    // answer already on its way.
    QMetaObject::invokeMethod(
        context, [done = std::move(done), result] { done(result); }, Qt::QueuedConnection);
}

bool FakeClipboardReader::watchOwners(QObject* context, std::function<void()> changed)
{
    if (!tellsOwners)
        return false;
    m_context = context;
    m_changed = std::move(changed);
    return true;
}

void FakeClipboardReader::takeOwnership()
{
    // Nothing is posted without a watch, or once its context object is gone (QPointer).
    if (!m_changed || !m_context)
        return;
    QMetaObject::invokeMethod(
        m_context, [changed = m_changed] { changed(); }, Qt::QueuedConnection);
}

void FakeClipboardReader::setText(const QString& text)
{
    offered.clear();
    // Both targets carry the same UTF-8 bytes and replace whatever was offered before.
    offered.insert(QStringLiteral("UTF8_STRING"), text.toUtf8());
    offered.insert(QStringLiteral("text/plain;charset=utf-8"), text.toUtf8());
}

void FakeClipboardReader::setImage(const QImage& image)
{
    offered.clear();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // Replaces every other target with this single PNG one.
    image.save(&buffer, "PNG");
    offered.insert(QStringLiteral("image/png"), png);
}

} // namespace platform::fake
