/*
 * Tests the decoding of X compound text into QString, covering the escape sequences that switch
 * sets, UTF-8 and extended segments, and byte strings as Xlib writes them for many scripts. It
 * also checks that unreadable input becomes replacement characters without swallowing the text
 * that follows. A last test builds raw property replies by hand and checks that titles and class
 * pairs are decoded by the reply's type atom. Every table goes through expectRows, which attaches
 * the row's meaning to any failure.
 */
#include "platform/x11/TextDecoding.h"
#include "platform/x11/XConnection.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

using platform::x11::decodeCompoundText;

namespace {
// One case: a label for failure messages, the encoded bytes, and the text the decoder must return.
struct Row {
    const char* meaning;
    QByteArray bytes;
    QString text;
};

// SCOPED_TRACE adds the row's meaning to any failure raised while the trace is in scope, so one
// call checks a whole table and still says which row broke.
void expectRows(std::initializer_list<Row> rows)
{
    for (const Row& row : rows) {
        SCOPED_TRACE(row.meaning);
        EXPECT_EQ(decodeCompoundText(row.bytes), row.text);
    }
}

// Byte strings spelled out as Xlib writes them: the strings' escape
// sequences would otherwise swallow the hex digits after them.
QByteArray b(std::initializer_list<int> bytes)
{
    // Each int is narrowed to char, so values from 0x80 to 0xff land as their single byte. Unlike
    // a C string literal, a zero here would be appended as a byte rather than end the data.
    QByteArray out;
    for (int c : bytes)
        out += char(c);
    return out;
}
} // namespace

// These rows convert plain string literals, so their bytes end at the first zero byte. The rows
// show that a UTF-8 segment with no closing escape still decodes to the end of the text.
TEST(CompoundText, DecodesTheSegmentsClientsWrite)
{
    // The expectations fix the edge cases: a truncated escape drops only itself, malformed UTF-8
    // inside a segment gives one replacement character, and empty input gives an empty QString.
    expectRows({
        { "plain ASCII", "hello", QStringLiteral("hello") },
        { "Latin-1 right half", "\xfcn\xef", QStringLiteral("ünï") },
        { "UTF-8 segment", "a \x1b%G\xe2\x80\x94\x1b%@ b", QStringLiteral("a — b") },
        { "UTF-8 segment left open runs to the end", "x\x1b%G\xe2\x9c\x93", QStringLiteral("x✓") },
        { "switching to Latin-1 and back to ASCII", "\x1b-Aab\x1b(Bc", QStringLiteral("abc") },
        { "a cut-off escape ends the text", "ok\x1b%", QStringLiteral("ok") },
        { "broken UTF-8 becomes a replacement, not a crash", "\x1b%G\xff\x1b%@",
            QString(QChar::ReplacementCharacter) },
        { "empty", "", QString() },
    });
}

// What Xlib writes in each locale's UTF-8 form for a title it cannot put in
// Latin-1 (read back from a server after `xprop -f WM_NAME 8t -set`).
TEST(CompoundText, ReadsEverySetXlibWrites)
{
    // The rows designate sets into both halves, use the EUC form, and switch between several sets
    // inside one title. The decoder must switch at each escape and keep the last designated set in
    // force for every byte up to the next escape.
    expectRows({
        { "Japanese: JIS X 0208 in GL",
            b({ 0x1b, 0x24, 0x28, 0x42, 0x46, 0x7c, 0x4b, 0x5c, 0x38, 0x6c, 0x24, 0x4e, 0x25, 0x26, 0x25,
                0x23, 0x25, 0x73, 0x25, 0x49, 0x25, 0x26 }),
            QStringLiteral("日本語のウィンドウ") },
        { "half-width katakana in GR, kanji, back to ASCII",
            b({ 0x1b, 0x29, 0x49, 0xb6, 0xc0, 0xb6, 0xc5, 0x20, 0x1b, 0x24, 0x28, 0x42, 0x48, 0x3e, 0x33,
                0x51, 0x1b, 0x28, 0x42, 0x20, 0x61, 0x62, 0x63 }),
            QStringLiteral("ｶﾀｶﾅ 半角 abc") },
        { "kanji outside JIS X 0208 as UTF-8 segments between JIS runs",
            b({ 0x1b, 0x25, 0x47, 0xe9, 0xab, 0x99, 0x1b, 0x25, 0x40, 0x1b, 0x24, 0x28, 0x42, 0x36, 0x36,
                0x1b, 0x28, 0x42, 0x20, 0x1b, 0x25, 0x47, 0xef, 0xa8, 0x91, 0x1b, 0x25, 0x40 }),
            QStringLiteral("髙橋 﨑") },
        { "Greek: ISO 8859-7 right half",
            b({ 0x1b, 0x2d, 0x46, 0xca, 0xe1, 0xeb, 0xe7, 0xec, 0xdd, 0xf1, 0xe1, 0x20, 0xea, 0xfc, 0xf3,
                0xec, 0xe5 }),
            QStringLiteral("Καλημέρα κόσμε") },
        { "Korean: KS C 5601 in GL",
            b({ 0x1b, 0x24, 0x28, 0x43, 0x3e, 0x48, 0x33, 0x67, 0x47, 0x4f, 0x3c, 0x3c, 0x3f, 0x64, 0x1b,
                0x28, 0x42, 0x20, 0x1b, 0x24, 0x28, 0x43, 0x3c, 0x3c, 0x30, 0x68 }),
            QStringLiteral("안녕하세요 세계") },
        { "simplified Chinese: GB 2312 in GL",
            b({ 0x1b, 0x24, 0x28, 0x41, 0x44, 0x63, 0x3a, 0x43, 0x23, 0x2c, 0x4a, 0x40, 0x3d, 0x67 }),
            QStringLiteral("你好，世界") },
        { "traditional Chinese: Big5 extended segments",
            b({ 0x1b, 0x25, 0x2f, 0x32, 0x80, 0x91, 0x62, 0x69, 0x67, 0x35, 0x2d, 0x30, 0x02, 0xa7, 0x41,
                0xa6, 0x6e, 0xa1, 0x41, 0xa5, 0x40, 0xac, 0xc9, 0x20, 0x1b, 0x25, 0x2f, 0x32, 0x80, 0x8b,
                0x62, 0x69, 0x67, 0x35, 0x2d, 0x30, 0x02, 0xc1, 0x63, 0xc5, 0xe9 }),
            QStringLiteral("你好，世界 繁體") },
        { "Russian: Cyrillic from JIS X 0208",
            b({ 0x1b, 0x24, 0x28, 0x42, 0x27, 0x31, 0x27, 0x62, 0x27, 0x5a, 0x27, 0x53, 0x27, 0x56, 0x27,
                0x64, 0x1b, 0x28, 0x42, 0x2c, 0x20, 0x1b, 0x24, 0x28, 0x42, 0x27, 0x5e, 0x27, 0x5a, 0x27,
                0x62 }),
            QStringLiteral("Привет, мир") },
        { "Russian: ISO 8859-5 right half", b({ 0x1b, 0x2d, 0x4c, 0xbf, 0xe0, 0xd8, 0xd2, 0xd5, 0xe2 }),
            QStringLiteral("Привет") },
        { "Polish: Latin-2 and Latin-1 halves in turn",
            b({ 0x5a, 0x61, 0x1b, 0x2d, 0x42, 0xbf, 0x1b, 0x2d, 0x41, 0xf3, 0x1b, 0x2d, 0x42, 0xb3, 0xe6,
                0x20, 0x67, 0xea, 0xb6, 0x6c, 0xb1, 0x20, 0x6a, 0x61, 0xbc, 0xf1 }),
            QStringLiteral("Zażółć gęślą jaźń") },
        { "Latin-1, UTF-8, JIS X 0208 and its Cyrillic in one title",
            b({ 0x47, 0x72, 0xfc, 0xdf, 0x65, 0x20, 0x1b, 0x25, 0x47, 0xe2, 0x9c, 0x93, 0x1b, 0x25, 0x40,
                0x20, 0x1b, 0x24, 0x28, 0x42, 0x46, 0x7c, 0x4b, 0x5c, 0x1b, 0x28, 0x42, 0x20, 0x1b, 0x24,
                0x28, 0x42, 0x27, 0x31, 0x27, 0x62, 0x27, 0x5a, 0x27, 0x53, 0x27, 0x56, 0x27, 0x64 }),
            QStringLiteral("Grüße ✓ 日本 Привет") },
        { "Greek with a UTF-8 dash and ISO 8859-15's euro",
            b({ 0x1b, 0x2d, 0x46, 0xc5, 0xeb, 0xeb, 0xdc, 0xe4, 0xe1, 0x20, 0x1b, 0x25, 0x47, 0xe2, 0x80,
                0x94, 0x1b, 0x25, 0x40, 0x20, 0x1b, 0x2d, 0x62, 0xa4 }),
            QStringLiteral("Ελλάδα — €") },
        { "EUC form: JIS X 0208 in GR", b({ 0x1b, 0x24, 0x29, 0x42, 0xc6, 0xfc, 0xcb, 0xdc }),
            QStringLiteral("日本") },
        { "JIS X 0212 in GR", b({ 0x1b, 0x24, 0x29, 0x44, 0xb0, 0xa1 }), QStringLiteral("丂") },
        { "JIS X 0201 Roman: yen and overline", b({ 0x1b, 0x28, 0x4a, 0x5c, 0x31, 0x7e }),
            QStringLiteral("¥1‾") },
        { "direction marks carry no character", b({ 0x9b, 0x32, 0x5d, 0x61, 0x9b, 0x5d }),
            QStringLiteral("a") },
    });
}

// Whatever cannot be read shows as a replacement: never as other letters,
// never swallowing what follows.
TEST(CompoundText, WhatCannotBeReadStaysVisibleAsReplacements)
{
    // r is the character that every unreadable unit must turn into. The expected counts fix how
    // many appear: two characters of an unknown 94x94 set give QString(2, r).
    const QChar r = QChar::ReplacementCharacter;
    // The rows fix the unit of replacement. An unknown set gives one r per character, and a whole
    // segment of another coding system gives a single r. In every row, the bytes after the fault
    // still decode as text.
    expectRows({
        { "an unknown 94x94 set: one per character",
            b({ 0x1b, 0x24, 0x28, 0x5a, 0x30, 0x21, 0x30, 0x22, 0x1b, 0x28, 0x42, 0x6f, 0x6b }),
            QString(2, r) + QStringLiteral("ok") },
        { "an unknown 96 set", b({ 0x1b, 0x2d, 0x7e, 0xc1, 0xc2, 0x20, 0x61 }),
            QString(2, r) + QStringLiteral(" a") },
        { "half a two-byte character before a space",
            b({ 0x1b, 0x24, 0x28, 0x42, 0x46, 0x7c, 0x4b, 0x20, 0x1b, 0x28, 0x42, 0x78 }),
            QStringLiteral("日") + r + QStringLiteral(" x") },
        { "a JIS code with no character", b({ 0x1b, 0x24, 0x28, 0x42, 0x7e, 0x7e, 0x46, 0x7c }),
            QString(r) + QStringLiteral("日") },
        { "the corners of a 94-character set in GR", b({ 0x1b, 0x29, 0x49, 0xa0, 0xb6 }),
            QString(r) + QStringLiteral("ｶ") },
        { "a stray C1 control", b({ 0x61, 0x85, 0x62 }), QStringLiteral("a") + r + QStringLiteral("b") },
        { "ESC before a non-final byte", b({ 0x1b, 0x28, 0xe9, 0x61 }), QString(r) + QStringLiteral("éa") },
        { "an unknown escape", b({ 0x1b, 0x4e, 0x61 }), QString(r) + QStringLiteral("a") },
        { "another coding system up to its end", b({ 0x1b, 0x25, 0x42, 0x01, 0x02, 0x1b, 0x25, 0x40, 0x7a }),
            QString(r) + QStringLiteral("z") },
        { "an extended segment in an unknown encoding",
            b({ 0x1b, 0x25, 0x2f, 0x32, 0x80, 0x88, 0x78, 0x2d, 0x30, 0x02, 0xa1, 0xa2, 0xa3, 0xa4, 0x21 }),
            QString(2, r) + QStringLiteral("!") },
        { "an extended segment without its length", b({ 0x1b, 0x25, 0x2f, 0x32, 0x41 }),
            QString(r) + QStringLiteral("A") },
        { "a cut-off Big5 segment keeps what is there",
            b({ 0x1b, 0x25, 0x2f, 0x32, 0x80, 0x91, 0x62, 0x69, 0x67, 0x35, 0x2d, 0x30, 0x02, 0xa7, 0x41,
                0xa6 }),
            QStringLiteral("你") + r },
        { "UTF-8 ended by a designation", b({ 0x1b, 0x25, 0x47, 0xc3, 0xa9, 0x1b, 0x2d, 0x46, 0xe1 }),
            QStringLiteral("éα") },
    });
}

namespace {
// A property reply as the server sends it: the header, then the bytes.
platform::x11::Reply<xcb_get_property_reply_t> reply(xcb_atom_t type, const QByteArray& value)
{
    // calloc zeroes the header, so any field this helper does not set reads as zero. It also
    // leaves room for the value bytes directly after the header, which is where xcb places them in
    // a real property reply.
    auto* r
        = static_cast<xcb_get_property_reply_t*>(calloc(1, sizeof(xcb_get_property_reply_t) + value.size()));
    r->type = type;
    r->format = 8;
    // value_len counts items of the given format; with format 8 that is the byte count.
    r->value_len = uint32_t(value.size());
    // length counts 4-byte words, rounded up: a 5-byte value gives (5 + 3) / 4 = 2.
    r->length = uint32_t((value.size() + 3) / 4);
    // r + 1 points at the first byte past the header, where the value is read from.
    memcpy(r + 1, value.constData(), size_t(value.size()));
    return platform::x11::owned(r);
}
} // namespace

// Titles and classes are decoded by the type their writer gave them.
TEST(CompoundText, TitlesAndClassesAreReadByTheirType)
{
    // Value-initialised, so every atom not set below is 0. Only the three text types the decoding
    // chooses between get distinct values, while XCB_ATOM_STRING is the fixed predefined atom.
    platform::x11::Atoms atoms {};
    atoms.utf8String = 300;
    atoms.compoundText = 301;
    atoms.text = 302;
    const QByteArray greek = b({ 0x1b, 0x2d, 0x46, 0xe1, 0xe2 });
    // Both COMPOUND_TEXT and TEXT go through the compound-text decoder. The next lines show STRING
    // read as Latin-1 and UTF8_STRING read as UTF-8.
    EXPECT_EQ(
        platform::x11::textProperty(reply(atoms.compoundText, greek).get(), atoms), QStringLiteral("αβ"));
    EXPECT_EQ(platform::x11::textProperty(reply(atoms.text, greek).get(), atoms), QStringLiteral("αβ"));
    EXPECT_EQ(platform::x11::textProperty(reply(XCB_ATOM_STRING, "\xe1").get(), atoms), QStringLiteral("á"));
    EXPECT_EQ(
        platform::x11::textProperty(reply(atoms.utf8String, "\xce\xb1").get(), atoms), QStringLiteral("α"));

    using Class = std::pair<QString, QString>;
    // A class value is two strings, each ended by a zero byte, and both halves are decoded by the
    // same rule for the reply's type.
    EXPECT_EQ(
        platform::x11::classProperty(reply(atoms.compoundText, greek + '\0' + greek + '\0').get(), atoms),
        Class(QStringLiteral("αβ"), QStringLiteral("αβ")));
    EXPECT_EQ(platform::x11::classProperty(
                  reply(atoms.utf8String, QByteArrayLiteral("\xce\xb1\0B\0")).get(), atoms),
        Class(QStringLiteral("α"), QStringLiteral("B")));
    EXPECT_EQ(platform::x11::classProperty(
                  reply(XCB_ATOM_STRING, QByteArrayLiteral("xterm\0XTerm\0")).get(), atoms),
        Class(QStringLiteral("xterm"), QStringLiteral("XTerm")));
    // With no reply at all, the result is a pair of empty strings rather than a crash.
    EXPECT_EQ(platform::x11::classProperty(nullptr, atoms), Class());
}
