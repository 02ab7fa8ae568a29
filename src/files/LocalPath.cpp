#include "files/LocalPath.h"

#include <QUrl>

namespace Tandor {

namespace LocalPath {

namespace {

constexpr char16_t escapeBase = 0xDC00;

bool isContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// Length of the valid UTF-8 sequence at bytes[i], and its code point; 0 when it is not valid.
int validSequence(const QByteArray &bytes, qsizetype i, char32_t &codePoint)
{
    const auto byte = [&](qsizetype k) { return static_cast<unsigned char>(bytes[i + k]); };
    const unsigned char b0 = byte(0);
    int length = 0;
    char32_t min = 0;
    if (b0 < 0x80)
        length = 1, codePoint = b0, min = 0;
    else if (b0 >= 0xC2 && b0 <= 0xDF)
        length = 2, codePoint = b0 & 0x1F, min = 0x80;
    else if (b0 >= 0xE0 && b0 <= 0xEF)
        length = 3, codePoint = b0 & 0x0F, min = 0x800;
    else if (b0 >= 0xF0 && b0 <= 0xF4)
        length = 4, codePoint = b0 & 0x07, min = 0x10000;
    else
        return 0;
    if (i + length > bytes.size())
        return 0;
    for (int k = 1; k < length; ++k) {
        if (!isContinuation(byte(k)))
            return 0;
        codePoint = (codePoint << 6) | (byte(k) & 0x3F);
    }
    if (codePoint < min || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return 0;
    return length;
}

} // namespace

QString fromBytes(const QByteArray &bytes)
{
    QString path;
    path.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size();) {
        char32_t codePoint = 0;
        const int length = validSequence(bytes, i, codePoint);
        if (length == 0) {
            path.append(QChar(char16_t(escapeBase + static_cast<unsigned char>(bytes[i]))));
            ++i;
            continue;
        }
        path.append(QChar::fromUcs4(codePoint));
        i += length;
    }
    return path;
}

QByteArray toBytes(const QString &path)
{
    QByteArray bytes;
    bytes.reserve(path.size());
    qsizetype plainFrom = 0;
    const auto flushPlain = [&](qsizetype to) {
        bytes += QStringView(path).mid(plainFrom, to - plainFrom).toUtf8();
    };
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t c = path.at(i).unicode();
        const bool pairedLow = i > 0 && path.at(i - 1).isHighSurrogate();
        if (c >= escapeBase + 0x80 && c <= escapeBase + 0xFF && !pairedLow) {
            flushPlain(i);
            bytes += char(c - escapeBase);
            plainFrom = i + 1;
        }
    }
    flushPlain(path.size());
    return bytes;
}

QString fromUrl(const QUrl &url)
{
    if (!url.isLocalFile())
        return QString();
    // The decoded path would turn bytes that are not UTF-8 into U+FFFD; the encoded one keeps
    // them as %XX.
    const QString plain = url.toLocalFile();
    const QString encodedPath = url.path(QUrl::FullyEncoded);
    const QByteArray bytes = QByteArray::fromPercentEncoding(encodedPath.toLatin1());
    if (bytes.isEmpty() || plain.isEmpty())
        return plain;
    // A URL with a host names a file on that host ("//host/path"), as toLocalFile gives it.
    const QString host = url.host();
    const QString path = fromBytes(bytes);
    return host.isEmpty() ? path : QStringLiteral("//") + host + path;
}

} // namespace LocalPath

} // namespace Tandor
