/*
 * Tests the clipboard reading rules by driving `readClipboardTargets` with a scripted owner. The
 * owner is a list of target names plus a callback that returns a target's bytes, or nothing when
 * the owner refuses that target. The result is an outcome with its text, picture size and picture
 * bytes. The first test checks one rule per table row under tight limits. The second test feeds in
 * target lists that whole kinds of programs advertise, checks which target
 * `clipboardTargetsToRead` puts first, and checks that no more than two targets are ever
 * requested.
 */
#include "platform/Clipboard.h"

#include <QBuffer>
#include <QMap>

#include <gtest/gtest.h>

namespace {

// Builds a real encoded picture of the given size, so that the reader's decoding, its size check
// and its pixel limit all work on genuine data. The fill only gives the pixels defined values.
QByteArray encoded(QSize size, const char* format)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format is a Qt image format name such as PNG or BMP, matching the `image/png` and
    // `image/bmp` targets used in the rows.
    image.save(&buffer, format);
    return bytes;
}

} // namespace

namespace platform {
// Lets gtest print a `ClipboardTarget` by its name and form when the EXPECT_EQ on a plan's first
// target fails, instead of dumping raw bytes.
void PrintTo(const ClipboardTarget& t, std::ostream* out)
{
    *out << t.name.toStdString() << (t.form == ClipboardTarget::Form::Picture ? " (picture)" : " (text)");
}
} // namespace platform

TEST(ClipboardRead, TheOwnersTargetsAreReadByOneRule)
{
    using O = platform::ClipboardRead::Outcome;
    // One rule per row: the targets the owner answers, with their bytes; the list it advertises;
    // and the expected outcome, text and picture size. The size stays invalid when no picture is
    // expected.
    struct Case {
        const char* name;
        QMap<QString, QByteArray> offered;
        QStringList listed; // when empty: the keys of `offered`
        O outcome;
        QString text;
        QSize imageSize;
    };
    // 6 by 4 is 24 pixels, well within the 100-pixel limit set below.
    const QByteArray png = encoded({ 6, 4 }, "PNG");
    const std::vector<Case> cases = {
        { "utf-8 text", { { "UTF8_STRING", "gr\xc3\xbc\xc3\x9f" } }, {}, O::Text, QStringLiteral("grüß"),
            {} },
        { "latin-1 only", { { "STRING", "gr\xfc\xdf" } }, {}, O::Text, QStringLiteral("grüß"), {} },
        { "mime text before latin-1", { { "STRING", "x" }, { "text/plain;charset=utf-8", "\xc3\xa9" } }, {},
            O::Text, QStringLiteral("é"), {} },
        { "text before its picture", { { "image/png", png }, { "UTF8_STRING", "alt" } }, {}, O::Text,
            QStringLiteral("alt"), {} },
        { "picture alone", { { "image/png", png } }, {}, O::Image, {}, { 6, 4 } },
        { "picture when the text is refused", { { "image/png", png } }, { "UTF8_STRING", "image/png" },
            O::Image, {}, { 6, 4 } },
        { "other picture formats", { { "image/bmp", encoded({ 3, 2 }, "BMP") } }, {}, O::Image, {},
            { 3, 2 } },
        { "broken picture falls back to text", { { "image/png", "junk" }, { "UTF8_STRING", "alt" } }, {},
            O::Text, QStringLiteral("alt"), {} },
        { "secret hint first", { { "x-kde-passwordManagerHint", "secret\n" }, { "UTF8_STRING", "pw" } }, {},
            O::Secret, {}, {} },
        { "another hint is no secret", { { "x-kde-passwordManagerHint", "public" }, { "UTF8_STRING", "pw" } },
            {}, O::Text, QStringLiteral("pw"), {} },
        { "text over the limit", { { "UTF8_STRING", QByteArray(11, 'a') } }, {}, O::TooLarge, {}, {} },
        { "picture over the limit", { { "image/png", encoded({ 20, 10 }, "PNG") } }, {}, O::TooLarge, {},
            {} },
        { "no target list: text still asked", { { "UTF8_STRING", "old" } }, { "-" }, O::Text,
            QStringLiteral("old"), {} },
        { "listed but refused", {}, { "UTF8_STRING" }, O::Empty, {}, {} },
        { "nothing of use", { { "application/x-thing", "x" } }, {}, O::Empty, {}, {} },
    };
    // Tight limits keep the over-the-limit rows small. Eleven bytes of text exceed `maxTextBytes`
    // of 10, and a 20 by 10 picture has 200 pixels, over `maxImagePixels` of 100.
    platform::ClipboardLimits limits;
    limits.maxTextBytes = 10;
    limits.maxImagePixels = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // QMap keys come back sorted, so the default list is alphabetical rather than in the order
        // the row was written. In the mime-text row, STRING is listed first, yet the utf-8 MIME
        // target must still win.
        QStringList listed = c.listed.isEmpty() ? c.offered.keys() : c.listed;
        // A list holding only "-" stands for an owner that advertises no targets at all. The
        // reader is then expected to ask for text anyway.
        if (listed == QStringList { "-" })
            listed.clear();
        const auto r = platform::readClipboardTargets(
            listed,
            [&](const QString& t) -> std::optional<QByteArray> {
                // A target the row does not offer answers nothing, just as an owner refuses a
                // conversion. This is how the "refused" rows are built.
                return c.offered.contains(t) ? std::optional(c.offered.value(t)) : std::nullopt;
            },
            limits);
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(r.text, c.text);
        EXPECT_EQ(r.imageSize, c.imageSize);
        // Only picture rows have a valid size. For them the data must be the bytes exactly as
        // offered, taken from whichever of png or bmp the row offered, not a re-encoding.
        if (c.imageSize.isValid()) {
            EXPECT_EQ(r.imageData, c.offered.value("image/png", c.offered.value("image/bmp")))
                << "the picture's bytes as offered";
        }
    }
}

TEST(ClipboardRead, ACopyThatOffersPlainTextIsItsTextAndOneOfPicturesAloneAPicture)
{
    using O = platform::ClipboardRead::Outcome;
    using Form = platform::ClipboardTarget::Form;
    // Each list is in the order such a program advertises it, including meta targets such as
    // TARGETS and MULTIPLE that carry no content.
    const QStringList calcCell = { "TARGETS", "MULTIPLE",
        "application/x-openoffice-embed-source-xml;windows_formatname=\"Star Embed Source (XML)\"",
        "application/x-openoffice-objectdescriptor-xml;windows_formatname=\"Star Object Descriptor (XML)\"",
        "application/x-openoffice-gdimetafile;windows_formatname=\"GDIMetaFile\"",
        "application/x-openoffice-emf;windows_formatname=\"Image EMF\"",
        "application/x-openoffice-wmf;windows_formatname=\"Image WMF\"",
        "application/x-openoffice-bitmap;windows_formatname=\"Bitmap\"", "image/png", "image/bmp",
        "text/html", "text/rtf", "text/richtext", "text/plain;charset=utf-16", "text/plain;charset=utf-8",
        "UTF8_STRING", "STRING", "application/x-openoffice-link;windows_formatname=\"Link\"" };
    const QStringList browserCopyImage = { "TARGETS", "MULTIPLE", "SAVE_TARGETS", "TIMESTAMP", "text/html",
        "text/_moz_htmlinfo", "text/_moz_htmlcontext", "image/png", "image/jpeg", "image/jpg", "image/gif",
        "image/bmp", "image/x-bmp", "image/x-MS-bmp", "image/x-icon", "image/vnd.microsoft.icon",
        "image/tiff", "image/webp" };
    const QStringList paintProgram = { "TARGETS", "image/png", "image/bmp", "image/tiff" };
    const QStringList plainText = { "TARGETS", "TIMESTAMP", "UTF8_STRING", "STRING", "TEXT" };
    const QStringList passwordManager
        = { "TARGETS", "text/plain;charset=utf-8", "UTF8_STRING", "x-kde-passwordManagerHint" };
    const QStringList markupOnly = { "TARGETS", "text/html", "text/rtf" };
    struct Row {
        const char* name;
        QStringList offered;
        std::optional<platform::ClipboardTarget> readFirst;
        O outcome;
    };
    // `readFirst` is the head of `clipboardTargetsToRead`'s plan. Text comes first whenever plain
    // text is offered, even beside pictures; pictures come first only when there is no text; and
    // markup alone gives an empty plan.
    const Row rows[] = {
        { "an office cell: its text", calcCell, platform::ClipboardTarget { "UTF8_STRING", Form::Utf8Text },
            O::Text },
        { "a browser's Copy Image: the picture", browserCopyImage,
            platform::ClipboardTarget { "image/png", Form::Picture }, O::Image },
        { "pictures alone", paintProgram, platform::ClipboardTarget { "image/png", Form::Picture },
            O::Image },
        { "plain text alone", plainText, platform::ClipboardTarget { "UTF8_STRING", Form::Utf8Text },
            O::Text },
        { "the secret hint: nothing", passwordManager,
            platform::ClipboardTarget { "UTF8_STRING", Form::Utf8Text }, O::Secret },
        { "markup alone: nothing", markupOnly, std::nullopt, O::Empty },
    };
    const QByteArray png = encoded({ 6, 4 }, "PNG");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto plan = platform::clipboardTargetsToRead(row.offered);
        // An empty plan is compared as nullopt, so the markup-only row checks that nothing at all
        // is planned.
        EXPECT_EQ(plan.empty() ? std::nullopt : std::optional(plan.front()), row.readFirst);
        // Every target answers, each with what it would hold.
        QStringList asked;
        const auto r = platform::readClipboardTargets(
            row.offered,
            [&](const QString& t) -> std::optional<QByteArray> {
                // Every request is recorded so that the check at the end can bound how many round
                // trips one copy costs.
                asked << t;
                // The hint target answers for the password-manager row, which must then come out
                // as Secret and carry no text.
                if (t == QLatin1String("x-kde-passwordManagerHint"))
                    return QByteArray("secret");
                if (t.startsWith(QLatin1String("image/")))
                    return png;
                return QByteArray("Invoice 2026-0042");
            },
            platform::ClipboardLimits {});
        EXPECT_EQ(r.outcome, row.outcome);
        // Text rows must yield exactly what the owner answered; every other outcome must carry
        // empty text.
        EXPECT_EQ(r.text, row.outcome == O::Text ? QStringLiteral("Invoice 2026-0042") : QString());
        EXPECT_EQ(r.imageSize, row.outcome == O::Image ? QSize(6, 4) : QSize());
        // At most two reads per copy, for example the hint and then the text for the password
        // manager. The targets asked are joined and printed if this fails.
        EXPECT_LE(asked.size(), 2) << asked.join(' ').toStdString();
    }
}
