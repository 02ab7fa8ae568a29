/*
 * Turns a list of files and launch options into one byte message, and reads such a message back
 * from bytes that may still be arriving. encode builds the body first, because the length that
 * goes in front of it is known only then. decode checks the sizes, then the tag and the final NUL,
 * and splits the body into entries only after these pass. It keeps nothing between calls, so each
 * call needs the whole buffer from its first byte.
 */
#include "files/InstanceMessage.h"

#include "files/LocalPath.h"

#include <algorithm>

namespace Tandor {

namespace {

const QByteArray &tag()
{
    // The explicit size counts the 11 characters and the NUL. Without it the array would end
    // before the NUL, and a longer word that begins the same way would pass the startsWith test in
    // decode.
    static const QByteArray t("tandor-open", 12); // with its NUL
    return t;
}

const QByteArray waitEntry("-wait");

constexpr qsizetype lengthBytes = 4;

} // namespace

const QStringList &InstanceMessage::comparisonOptions()
{
    static const QStringList options{
        QStringLiteral("ignore-all-space"),
        QStringLiteral("ignore-space-change"),
        QStringLiteral("ignore-case"),
        QStringLiteral("ignore-blank-lines"),
    };
    return options;
}

int InstanceMessage::Decoded::descriptorCount() const
{
    return int(std::count_if(entries.begin(), entries.end(),
                             [](const Entry &e) { return e.kind == Entry::Kind::Descriptor; }));
}

QByteArray InstanceMessage::encode(const QList<Entry> &entries, bool wait,
                                   const QStringList &options)
{
    QByteArray body = tag();
    if (wait)
        body += waitEntry + '\0';
    for (const QString &option : comparisonOptions()) {
        // The loop walks the known options, not the given ones, so unknown names drop out, a
        // repeated one is written once and the order is fixed.
        if (options.contains(option))
            body += '-' + option.toLatin1() + '\0';
    }
    for (const Entry &entry : entries) {
        switch (entry.kind) {
        // A path needs no mark, as its own leading slash tells decode what it is.
        case Entry::Kind::Path: break;
        case Entry::Kind::Descriptor: body += '|'; break;
        case Entry::Kind::Unavailable: body += '?'; break;
        }
        body += LocalPath::toBytes(entry.text);
        body += '\0';
    }
    if (lengthBytes + body.size() > maxBytes)
        return QByteArray();
    const auto n = static_cast<quint32>(body.size());
    QByteArray message;
    message.reserve(lengthBytes + body.size());
    // Shifts give the same bytes whatever the machine's byte order: a body of 300 bytes starts
    // with 0, 0, 1, 44.
    message += char((n >> 24) & 0xFF);
    message += char((n >> 16) & 0xFF);
    message += char((n >> 8) & 0xFF);
    message += char(n & 0xFF);
    return message + body;
}

QByteArray InstanceMessage::encode(const QStringList &paths)
{
    QList<Entry> entries;
    for (const QString &path : paths)
        entries.append(Entry{Entry::Kind::Path, path});
    return encode(entries);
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
    // An impossible length is refused at once instead of being waited for. The limit is 65536 less
    // the 4 length bytes, so 65532 passes and 65533 does not.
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
        // The body was checked to end in a NUL, so one is found here; a -1 would set start back to
        // 0 and the loop would not end.
        const qsizetype end = entries.indexOf('\0', start);
        const QByteArray entry = entries.mid(start, end - start);
        start = end + 1;
        if (entry.startsWith('/')) {
            const QString path = LocalPath::fromBytes(entry);
            result.entries.append(Entry{Entry::Kind::Path, path});
            result.paths.append(path);
        } else if (entry.startsWith('|')) {
            result.entries.append(
                Entry{Entry::Kind::Descriptor, LocalPath::fromBytes(entry.mid(1))});
        } else if (entry.startsWith('?')) {
            result.entries.append(
                Entry{Entry::Kind::Unavailable, LocalPath::fromBytes(entry.mid(1))});
        } else if (entry == waitEntry) {
            // Tested before the general "-" branch, which would drop "wait" as no comparison
            // option.
            result.wait = true;
        } else if (entry.startsWith('-')) {
            const QString option = QString::fromLatin1(entry.mid(1));
            if (comparisonOptions().contains(option) && !result.options.contains(option))
                result.options.append(option);
        }
    }
    // The options in their own order, however they came.
    QStringList ordered;
    for (const QString &option : comparisonOptions()) {
        if (result.options.contains(option))
            ordered.append(option);
    }
    result.options = ordered;
    return result;
}

} // namespace Tandor
