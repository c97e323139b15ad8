/*
 * Converts StringMap to and from compact JSON object text, and merges a writer's changes into a
 * stored map. mapRawValue returns "[:]" for any text UTF-8 cannot carry. mapFromRawValue accepts
 * only an object whose members are all strings. withChangedEntries applies only what differs
 * between the map a writer saw and the map it wants.
 */
#include "state/MapSetting.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

namespace {

// A high surrogate needs a low one right after it, and the pair is stepped over as one; a low
// surrogate met on its own is lone.
bool hasLoneSurrogate(const QString& s)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c.isHighSurrogate()) {
            if (i + 1 >= s.size() || !s.at(i + 1).isLowSurrogate())
                return true;
            ++i;
        } else if (c.isLowSurrogate()) {
            return true;
        }
    }
    return false;
}

} // namespace

QString mapRawValue(const StringMap& map)
{
    QJsonObject object;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        // A lone surrogate has no UTF-8 form: the JSON writer would replace
        // it silently, so the map could not be read back as written.
        if (hasLoneSurrogate(it.key()) || hasLoneSurrogate(it.value()))
            return QStringLiteral("[:]");
        object.insert(it.key(), it.value());
    }
    const QByteArray bytes = QJsonDocument(object).toJson(QJsonDocument::Compact);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    // "[:]" is not valid JSON, so mapFromRawValue gives nothing for it, and readers take that as
    // an empty map.
    if (decoder.hasError())
        return QStringLiteral("[:]");
    return text;
}

std::optional<StringMap> mapFromRawValue(const QString& text)
{
    QJsonParseError error {};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    StringMap map;
    const QJsonObject object = doc.object();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        // One number, null or nested value rejects the whole map, not only that entry.
        if (!it.value().isString())
            return std::nullopt;
        map.insert(it.key(), it.value().toString());
    }
    return map;
}

StringMap withChangedEntries(const StringMap& stored, const StringMap& seen, const StringMap& wanted)
{
    StringMap result = stored;
    // Example: stored {a:1,b:2,c:9}, seen {a:1,b:2}, wanted {a:5} gives {a:5,c:9}; an entry wanted
    // unchanged from seen is not written, so a newer stored value stays.
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
        const auto before = seen.constFind(it.key());
        if (before == seen.cend() || *before != it.value())
            result.insert(it.key(), it.value());
    }
    for (auto it = seen.cbegin(); it != seen.cend(); ++it)
        if (!wanted.contains(it.key()))
            result.remove(it.key());
    return result;
}
