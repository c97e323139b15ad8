#pragma once

#include <QByteArray>
#include <QString>

namespace platform::x11 {

// COMPOUND_TEXT as X clients write it: ISO 2022 runs of ASCII, JIS X 0201,
// the right halves of ISO 8859-1 to -16, JIS X 0208 and 0212, KS C 5601,
// GB 2312 and CNS 11643 (in either half), UTF-8 segments between ESC % G and
// ESC % @, and extended segments naming their own encoding (Big5, GBK,
// KOI8 and the like). What cannot be read (an unknown set, a broken escape,
// a code with no character) becomes U+FFFD, never other letters.
QString decodeCompoundText(const QByteArray& bytes);

} // namespace platform::x11
