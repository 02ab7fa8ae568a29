// Single-instance message fuzzer: any bytes, cut anywhere, are read without a crash; a complete
// message announces exactly the bytes it holds, and its entries survive being sent again byte for
// byte, names that are not UTF-8 included.

#include "files/InstanceMessage.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace Tandor;

namespace {

void check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "instance message fuzzer: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    const QByteArray received(reinterpret_cast<const char *>(data), qsizetype(size));
    const InstanceMessage::Decoded decoded = InstanceMessage::decode(received);
    if (decoded.state == InstanceMessage::State::Incomplete) {
        check(size < 4 || qsizetype(size) <
                              4 + qsizetype((quint32(data[0]) << 24) | (quint32(data[1]) << 16) |
                                            (quint32(data[2]) << 8) | data[3]),
              "a whole message taken as incomplete");
        return 0;
    }
    if (decoded.state == InstanceMessage::State::Invalid)
        return 0;
    // A prefix of a complete message is incomplete, never complete or invalid.
    for (qsizetype cut : {qsizetype(0), qsizetype(size / 2), qsizetype(size) - 1}) {
        if (cut >= 0 && cut < qsizetype(size)) {
            check(InstanceMessage::decode(received.left(cut)).state ==
                      InstanceMessage::State::Incomplete,
                  "a prefix of a message is not incomplete");
        }
    }
    for (const QString &path : decoded.paths)
        check(path.startsWith(u'/'), "a path that is not absolute");
    const QByteArray again =
        InstanceMessage::encode(decoded.entries, decoded.wait, decoded.options);
    check(!again.isNull(), "a received message cannot be sent again");
    const InstanceMessage::Decoded redecoded = InstanceMessage::decode(again);
    check(redecoded.state == InstanceMessage::State::Complete, "a sent message is not complete");
    check(redecoded.entries == decoded.entries && redecoded.wait == decoded.wait &&
              redecoded.options == decoded.options,
          "entries changed on the way");
    // The message sent again holds exactly the entries of the one received that mean something.
    QByteArray body = received.mid(4);
    QByteArray expected = body.left(12);
    if (decoded.wait)
        expected += QByteArray("-wait", 6);
    for (const QString &option : InstanceMessage::comparisonOptions()) {
        if (body.mid(12).split('\0').contains('-' + option.toLatin1()))
            expected += '-' + option.toLatin1() + '\0';
    }
    for (const QByteArray &entry : body.mid(12).split('\0')) {
        if (entry.startsWith('/') || entry.startsWith('|') || entry.startsWith('?'))
            expected += entry + '\0';
    }
    check(again.mid(4) == expected, "entry bytes changed on the way");
    return 0;
}
