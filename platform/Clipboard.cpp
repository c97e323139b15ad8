#include "platform/Clipboard.h"

#include <QBuffer>
#include <QImageReader>

namespace platform {

namespace {

    const QString kSecretHint = QStringLiteral("x-kde-passwordManagerHint");

    // In the order they are tried. A bare "text/plain" is UTF-8 in practice (and
    // ASCII otherwise, which reads the same).
    const char* const kUtf8TextTargets[] = { "UTF8_STRING", "text/plain;charset=utf-8", "text/plain" };

    // The offered spelling of `name`: MIME types may come in another case
    // ("text/plain;charset=UTF-8"), and the owner is asked by its own.
    std::optional<QString> offeredAs(const QStringList& offered, QLatin1String name)
    {
        for (const QString& t : offered)
            if (t.compare(name, Qt::CaseInsensitive) == 0)
                return t;
        return std::nullopt;
    }

    ClipboardRead tooLarge(const QString& detail)
    {
        ClipboardRead r;
        r.outcome = ClipboardRead::Outcome::TooLarge;
        r.detail = detail;
        return r;
    }

    std::optional<ClipboardRead> readPicture(
        QByteArray& data, const QString& target, const ClipboardLimits& limits)
    {
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        // The header alone: a picture is decoded once, by whoever keeps it.
        const QSize size = reader.size();
        if (!size.isValid() || size.isEmpty())
            return std::nullopt;
        if (qint64(size.width()) * size.height() > limits.maxImagePixels)
            return tooLarge(QStringLiteral("an image of %1x%2 pixels").arg(size.width()).arg(size.height()));
        ClipboardRead r;
        r.outcome = ClipboardRead::Outcome::Image;
        r.imageFormat = reader.format();
        r.imageSize = size;
        buffer.close();
        r.imageData = std::move(data);
        r.detail = target;
        return r;
    }

} // namespace

std::vector<ClipboardTarget> clipboardTargetsToRead(const QStringList& offered)
{
    using Form = ClipboardTarget::Form;
    std::vector<ClipboardTarget> read;
    for (const char* name : kUtf8TextTargets)
        if (const auto t = offeredAs(offered, QLatin1String(name)))
            read.push_back({ *t, Form::Utf8Text });
    if (const auto t = offeredAs(offered, QLatin1String("STRING")))
        read.push_back({ *t, Form::Latin1Text });

    if (const auto t = offeredAs(offered, QLatin1String("image/png")))
        read.push_back({ *t, Form::Picture });
    const QList<QByteArray> decodable = QImageReader::supportedMimeTypes();
    for (const QString& t : offered)
        if (t.startsWith(QLatin1String("image/"), Qt::CaseInsensitive)
            && t.compare(QLatin1String("image/png"), Qt::CaseInsensitive) != 0
            && decodable.contains(t.toLower().toLatin1()))
            read.push_back({ t, Form::Picture });
    return read;
}

ClipboardRead readClipboardTargets(
    const QStringList& offered, const FetchClipboardTarget& fetch, const ClipboardLimits& limits)
{
    // An owner that cannot list its targets is still asked for text, as
    // older clients only answer the plain forms.
    const QStringList targets = offered.isEmpty()
        ? QStringList { QStringLiteral("UTF8_STRING"), QStringLiteral("STRING") }
        : offered;

    if (targets.contains(kSecretHint)) {
        const auto hint = fetch(kSecretHint);
        if (hint && hint->trimmed() == "secret") {
            ClipboardRead r;
            r.outcome = ClipboardRead::Outcome::Secret;
            return r;
        }
    }

    for (const ClipboardTarget& target : clipboardTargetsToRead(targets)) {
        // An empty answer offers nothing: the next form may hold the copy.
        auto data = fetch(target.name);
        if (!data || data->isEmpty())
            continue;
        if (target.form == ClipboardTarget::Form::Picture) {
            if (auto r = readPicture(*data, target.name, limits))
                return *r;
            continue;
        }
        if (data->size() > limits.maxTextBytes)
            return tooLarge(QStringLiteral("a text of %1 bytes").arg(data->size()));
        ClipboardRead r;
        r.outcome = ClipboardRead::Outcome::Text;
        r.text = target.form == ClipboardTarget::Form::Latin1Text ? QString::fromLatin1(*data)
                                                                  : QString::fromUtf8(*data);
        r.detail = target.name;
        return r;
    }
    return {};
}

} // namespace platform
