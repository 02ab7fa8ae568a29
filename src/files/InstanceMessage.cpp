#include "files/InstanceMessage.h"

#include "files/LocalPath.h"

namespace Tandor {

namespace {

const QByteArray &tag()
{
    static const QByteArray t("tandor-open", 12); // with its NUL
    return t;
}

constexpr qsizetype lengthBytes = 4;

} // namespace

QByteArray InstanceMessage::encode(const QStringList &paths)
{
    QByteArray body = tag();
    for (const QString &path : paths) {
        body += LocalPath::toBytes(path);
        body += '\0';
    }
    if (lengthBytes + body.size() > maxBytes)
        return QByteArray();
    const auto n = static_cast<quint32>(body.size());
    QByteArray message;
    message.reserve(lengthBytes + body.size());
    message += char((n >> 24) & 0xFF);
    message += char((n >> 16) & 0xFF);
    message += char((n >> 8) & 0xFF);
    message += char(n & 0xFF);
    return message + body;
}

InstanceMessage::Decoded InstanceMessage::decode(const QByteArray &received)
{
    Decoded result;
    if (received.size() > maxBytes) {
        result.state = State::Invalid;
        return result;
    }
    if (received.size() < lengthBytes)
        return result;
    const auto byteAt = [&](int i) { return quint32(quint8(received[i])); };
    const quint32 n = (byteAt(0) << 24) | (byteAt(1) << 16) | (byteAt(2) << 8) | byteAt(3);
    if (n > quint32(maxBytes - lengthBytes)) {
        result.state = State::Invalid;
        return result;
    }
    const qsizetype total = lengthBytes + qsizetype(n);
    if (received.size() < total)
        return result;
    const QByteArray body = received.mid(lengthBytes, qsizetype(n));
    if (received.size() > total || !body.startsWith(tag()) ||
        (body.size() > tag().size() && !body.endsWith('\0'))) {
        result.state = State::Invalid;
        return result;
    }
    result.state = State::Complete;
    const QByteArray entries = body.mid(tag().size());
    qsizetype start = 0;
    while (start < entries.size()) {
        const qsizetype end = entries.indexOf('\0', start);
        const QByteArray entry = entries.mid(start, end - start);
        if (entry.startsWith('/'))
            result.paths.append(LocalPath::fromBytes(entry));
        start = end + 1;
    }
    return result;
}

} // namespace Tandor
