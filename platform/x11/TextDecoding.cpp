#include "platform/x11/TextDecoding.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <map>
#include <string>

namespace platform::x11 {

namespace {

constexpr QChar kReplacement = QChar::ReplacementCharacter;
constexpr char kEsc = '\x1b';

// How the characters of one graphic set become text.
enum class Form {
    Ascii, // the byte is the character
    Latin1, // the right half of ISO 8859-1: the byte with its high bit set
    JisRoman, // ASCII but for the yen sign and the overline
    JisKana, // half-width katakana
    Converted, // through iconv, in the set's 8-bit form (high bits set, after a prefix)
    Unknown, // designated but not known here: every character a replacement
};

struct Charset {
    Form form = Form::Ascii;
    int width = 1; // bytes per character
    bool is96 = false; // a 96-character set also uses the corner codes (0xA0, 0xFF)
    const char* encoding = nullptr; // iconv's name, for Form::Converted
    const char* prefix = ""; // put before each character, for Form::Converted
};

constexpr Charset kAscii {};
constexpr Charset kLatin1Right { Form::Latin1, 1, true };

// ESC ( F and ESC ) F: the 94-character sets.
Charset set94(char final)
{
    switch (final) {
    case 'B':
        return kAscii;
    case 'J':
        return { Form::JisRoman };
    case 'I':
        return { Form::JisKana };
    default:
        return { Form::Unknown };
    }
}

// ESC - F: the right halves of ISO 8859.
Charset set96(char final)
{
    const auto half = [](const char* encoding) { return Charset { Form::Converted, 1, true, encoding }; };
    switch (final) {
    case 'A':
        return kLatin1Right;
    case 'B':
        return half("ISO-8859-2");
    case 'C':
        return half("ISO-8859-3");
    case 'D':
        return half("ISO-8859-4");
    case 'F':
        return half("ISO-8859-7");
    case 'G':
        return half("ISO-8859-6");
    case 'H':
        return half("ISO-8859-8");
    case 'L':
        return half("ISO-8859-5");
    case 'M':
        return half("ISO-8859-9");
    case 'T':
        return half("TIS-620");
    case 'V':
        return half("ISO-8859-10");
    case 'Y':
        return half("ISO-8859-13");
    case '_':
        return half("ISO-8859-14");
    case 'b':
        return half("ISO-8859-15");
    case 'f':
        return half("ISO-8859-16");
    default:
        return { Form::Unknown, 1, true };
    }
}

// ESC $ ( F and ESC $ ) F: the 94x94 sets, read as the EUC form iconv knows.
Charset set94x94(char final)
{
    const auto euc = [](const char* encoding, const char* prefix = "") {
        return Charset { Form::Converted, 2, false, encoding, prefix };
    };
    switch (final) {
    case '@': // JIS C 6226-1978: JIS X 0208 differs from it in a few swapped codes only
    case 'B':
        return euc("EUC-JP");
    case 'A':
        return euc("EUC-CN");
    case 'C':
        return euc("EUC-KR");
    case 'D':
        return euc("EUC-JP", "\x8f");
    case 'G':
        return euc("EUC-TW");
    // CNS 11643 planes 2 to 7.
    case 'H':
        return euc("EUC-TW", "\x8e\xa2");
    case 'I':
        return euc("EUC-TW", "\x8e\xa3");
    case 'J':
        return euc("EUC-TW", "\x8e\xa4");
    case 'K':
        return euc("EUC-TW", "\x8e\xa5");
    case 'L':
        return euc("EUC-TW", "\x8e\xa6");
    case 'M':
        return euc("EUC-TW", "\x8e\xa7");
    default:
        return { Form::Unknown, 2 };
    }
}

// The encodings an extended segment (ESC % / F M L name STX bytes) names.
const char* segmentEncoding(const QByteArray& name)
{
    static const std::map<QByteArray, const char*> known {
        { "big5-0", "BIG5" },
        { "big5hkscs-0", "BIG5-HKSCS" },
        { "big5-hkscs", "BIG5-HKSCS" },
        { "gbk-0", "GBK" },
        { "gb18030-0", "GB18030" },
        { "koi8-r", "KOI8-R" },
        { "koi8-u", "KOI8-U" },
        { "tis620-0", "TIS-620" },
        { "tcvn-5712", "TCVN5712-1" },
        { "armscii-8", "ARMSCII-8" },
        { "georgian-academy", "GEORGIAN-ACADEMY" },
        { "georgian-ps", "GEORGIAN-PS" },
        { "microsoft-cp1251", "CP1251" },
        { "microsoft-cp1255", "CP1255" },
        { "microsoft-cp1256", "CP1256" },
        { "iso8859-1", "ISO-8859-1" },
        { "iso8859-2", "ISO-8859-2" },
        { "iso8859-3", "ISO-8859-3" },
        { "iso8859-4", "ISO-8859-4" },
        { "iso8859-5", "ISO-8859-5" },
        { "iso8859-6", "ISO-8859-6" },
        { "iso8859-7", "ISO-8859-7" },
        { "iso8859-8", "ISO-8859-8" },
        { "iso8859-9", "ISO-8859-9" },
        { "iso8859-10", "ISO-8859-10" },
        { "iso8859-11", "ISO-8859-11" },
        { "iso8859-13", "ISO-8859-13" },
        { "iso8859-14", "ISO-8859-14" },
        { "iso8859-15", "ISO-8859-15" },
        { "iso8859-16", "ISO-8859-16" },
    };
    const auto it = known.find(name.toLower());
    return it == known.end() ? nullptr : it->second;
}

// The iconv converters one text needs, opened once each.
class Converters final {
public:
    Converters() = default;
    Converters(const Converters&) = delete;
    Converters& operator=(const Converters&) = delete;
    ~Converters()
    {
        for (const auto& [name, converter] : m_open)
            if (converter != invalid())
                iconv_close(converter);
    }

    // Appends `bytes`, written in `encoding`, to `out`. A sequence that is no
    // character of the encoding becomes one replacement, and the reading
    // goes on `unit` bytes further (the width of one character of a fixed
    // width set, else one byte).
    void append(QString& out, const char* encoding, QByteArray bytes, qsizetype unit)
    {
        iconv_t converter = open(encoding);
        if (converter == invalid()) {
            out += QString(std::max<qsizetype>(1, bytes.size() / unit), kReplacement);
            return;
        }
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
        char* in = bytes.data();
        size_t inLeft = size_t(bytes.size());
        QByteArray utf8;
        char buffer[256];
        while (inLeft > 0) {
            char* to = buffer;
            size_t toLeft = sizeof buffer;
            const size_t done = iconv(converter, &in, &inLeft, &to, &toLeft);
            utf8.append(buffer, to - buffer);
            if (done != size_t(-1) || errno == E2BIG)
                continue;
            out += QString::fromUtf8(utf8);
            utf8.clear();
            out += kReplacement;
            const size_t skip = std::min(size_t(unit), inLeft);
            in += skip;
            inLeft -= skip;
            iconv(converter, nullptr, nullptr, nullptr, nullptr);
        }
        out += QString::fromUtf8(utf8);
    }

private:
    static iconv_t invalid() { return reinterpret_cast<iconv_t>(-1); }

    iconv_t open(const char* encoding)
    {
        auto it = m_open.find(encoding);
        if (it == m_open.end())
            it = m_open.emplace(encoding, iconv_open("UTF-8", encoding)).first;
        return it->second;
    }

    std::map<std::string, iconv_t> m_open;
};

// Reads COMPOUND_TEXT from the front: GL holds G0, GR holds G1; G0 starts as
// ASCII and G1 as the right half of Latin-1.
class CompoundTextReader final {
public:
    explicit CompoundTextReader(const QByteArray& bytes)
        : m_bytes(bytes)
    {
    }

    QString read()
    {
        while (m_pos < m_bytes.size()) {
            const uchar c = byte(m_pos);
            if (c == uchar(kEsc)) {
                flush();
                escape();
            } else if (c == 0x9b) {
                flush();
                controlSequence();
            } else if (c <= 0x20 || c == 0x7f) {
                // Space, and the controls (tab and newline are the allowed
                // ones), whatever set is designated.
                flush();
                m_out += QChar(c);
                ++m_pos;
            } else if (c < 0x80) {
                graphic(m_g0, 0x00);
            } else if (c < 0xa0) {
                flush();
                m_out += kReplacement; // C1 controls other than CSI have no place in a text
                ++m_pos;
            } else {
                graphic(m_g1, 0x80);
            }
        }
        flush();
        return m_out;
    }

private:
    uchar byte(qsizetype at) const { return uchar(m_bytes[at]); }

    // One character of `set`, invoked in the half starting at `half`.
    void graphic(const Charset& set, uchar half)
    {
        const auto inSet = [&](qsizetype at) {
            if (at >= m_bytes.size())
                return false;
            const int code = byte(at) - half;
            return set.is96 ? (code >= 0x20 && code <= 0x7f) : (code >= 0x21 && code <= 0x7e);
        };
        if (!inSet(m_pos) || (set.width == 2 && !inSet(m_pos + 1))) {
            // The corners of a 94-character set, or half a character.
            flush();
            m_out += kReplacement;
            ++m_pos;
            return;
        }
        const uchar first = byte(m_pos) & 0x7f;
        const uchar second = set.width == 2 ? byte(m_pos + 1) & 0x7f : 0;
        m_pos += set.width;
        if (set.form == Form::Converted) {
            const qsizetype unit = set.width + qsizetype(qstrlen(set.prefix));
            if (m_run.encoding != set.encoding || m_run.unit != unit)
                flush();
            m_run.encoding = set.encoding;
            m_run.unit = unit;
            m_run.bytes += set.prefix;
            m_run.bytes += char(first | 0x80);
            if (set.width == 2)
                m_run.bytes += char(second | 0x80);
            return;
        }
        flush();
        switch (set.form) {
        case Form::Ascii:
            m_out += QChar(first);
            break;
        case Form::Latin1:
            m_out += QChar(first | 0x80);
            break;
        case Form::JisRoman:
            m_out += first == 0x5c ? QChar(0x00a5) : first == 0x7e ? QChar(0x203e) : QChar(first);
            break;
        case Form::JisKana:
            m_out += first <= 0x5f ? QChar(0xff61 + first - 0x21) : kReplacement;
            break;
        default:
            m_out += kReplacement;
            break;
        }
    }

    // ESC, intermediate bytes (0x20-0x2F), one final byte (0x30-0x7E).
    void escape()
    {
        qsizetype at = m_pos + 1;
        while (at < m_bytes.size() && byte(at) >= 0x20 && byte(at) <= 0x2f)
            ++at;
        if (at >= m_bytes.size()) {
            m_pos = at; // cut off at the end: nothing follows to read
            return;
        }
        if (byte(at) < 0x30 || byte(at) > 0x7e) {
            // Not an escape sequence: the byte after it is read as text.
            m_out += kReplacement;
            m_pos = at;
            return;
        }
        const QByteArray intermediates = m_bytes.mid(m_pos + 1, at - m_pos - 1);
        const char final = m_bytes[at];
        m_pos = at + 1;
        if (intermediates == "(")
            m_g0 = set94(final);
        else if (intermediates == ")")
            m_g1 = set94(final);
        else if (intermediates == "-")
            m_g1 = set96(final);
        else if (intermediates == "$(" || (intermediates == "$" && (final == '@' || final == 'A' || final == 'B')))
            m_g0 = set94x94(final);
        else if (intermediates == "$)")
            m_g1 = set94x94(final);
        else if (intermediates == "%" && final == 'G')
            utf8Segment();
        else if (intermediates == "%" && final == '@')
            ; // already back in ISO 2022
        else if (intermediates == "%/")
            extendedSegment(final);
        else if (intermediates == "%")
            otherCodingSystem();
        else
            m_out += kReplacement;
    }

    // UTF-8 up to ESC % @. Writers that end it with another escape are
    // taken at their word: that escape is read as such.
    void utf8Segment()
    {
        qsizetype end = m_bytes.indexOf(kEsc, m_pos);
        if (end < 0)
            end = m_bytes.size();
        m_out += QString::fromUtf8(m_bytes.mid(m_pos, end - m_pos));
        m_pos = end;
        if (m_bytes.mid(m_pos, 3) == "\x1b%@")
            m_pos += 3;
    }

    // A coding system not known here, up to ESC % @: one replacement for all of it.
    void otherCodingSystem()
    {
        const qsizetype end = m_bytes.indexOf("\x1b%@", m_pos);
        m_pos = end < 0 ? m_bytes.size() : end + 3;
        m_out += kReplacement;
    }

    // M L (two bytes with the high bit set) give the length of what follows:
    // the encoding's name, STX, the text. `final` '1' to '4' tells the bytes
    // per character, '0' a varying number.
    void extendedSegment(char final)
    {
        if (m_pos + 2 > m_bytes.size() || byte(m_pos) < 0x80 || byte(m_pos + 1) < 0x80) {
            m_out += kReplacement;
            return;
        }
        const qsizetype length = qsizetype(byte(m_pos) & 0x7f) << 7 | (byte(m_pos + 1) & 0x7f);
        const QByteArray segment = m_bytes.mid(m_pos + 2, length);
        m_pos = std::min(m_pos + 2 + length, m_bytes.size());
        const qsizetype stx = segment.indexOf('\x02');
        const qsizetype unit = final >= '1' && final <= '4' ? final - '0' : 1;
        const char* encoding = stx < 0 ? nullptr : segmentEncoding(segment.left(stx));
        if (!encoding) {
            const qsizetype textBytes = stx < 0 ? 0 : segment.size() - stx - 1;
            m_out += QString(final == '0' ? 1 : std::max<qsizetype>(1, textBytes / unit), kReplacement);
            return;
        }
        m_converters.append(m_out, encoding, segment.mid(stx + 1), unit);
    }

    // CSI: only the direction marks (CSI 1 ], CSI 2 ], CSI ]) belong here;
    // they carry no character.
    void controlSequence()
    {
        qsizetype at = m_pos + 1;
        while (at < m_bytes.size() && byte(at) >= 0x30 && byte(at) <= 0x3f)
            ++at;
        while (at < m_bytes.size() && byte(at) >= 0x20 && byte(at) <= 0x2f)
            ++at;
        if (at >= m_bytes.size()) {
            m_pos = at;
            return;
        }
        if (byte(at) < 0x40 || byte(at) > 0x7e) {
            m_out += kReplacement;
            m_pos = at;
            return;
        }
        if (m_bytes[at] != ']')
            m_out += kReplacement;
        m_pos = at + 1;
    }

    // Characters of one converted set go to iconv together.
    void flush()
    {
        if (m_run.bytes.isEmpty())
            return;
        m_converters.append(m_out, m_run.encoding, m_run.bytes, m_run.unit);
        m_run = {};
    }

    const QByteArray& m_bytes;
    qsizetype m_pos = 0;
    Charset m_g0 = kAscii;
    Charset m_g1 = kLatin1Right;
    struct {
        const char* encoding = nullptr;
        qsizetype unit = 1;
        QByteArray bytes;
    } m_run;
    Converters m_converters;
    QString m_out;
};

} // namespace

QString decodeCompoundText(const QByteArray& bytes)
{
    return CompoundTextReader(bytes).read();
}

} // namespace platform::x11
