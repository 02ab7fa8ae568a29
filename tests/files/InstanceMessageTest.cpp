// The message a later launch sends: exact round trips, and everything else refused or ignored.
#include "files/InstanceMessage.h"

#include <gtest/gtest.h>

using namespace Tandor;

namespace {

using State = InstanceMessage::State;

// Puts the body's length in front as four bytes, highest first, so that tests can frame bodies
// encode would not make. The length leaves out its own four bytes: a body of 260 bytes gets 00 00
// 01 04.
QByteArray framed(const QByteArray &body)
{
    QByteArray m(4, '\0');
    const auto n = quint32(body.size());
    m[0] = char(n >> 24);
    m[1] = char(n >> 16);
    m[2] = char(n >> 8);
    m[3] = char(n);
    return m + body;
}

// The size 12 takes in the NUL after the 11 letters, which is part of the tag.
const QByteArray tag("tandor-open", 12);

TEST(InstanceMessageTest, PathsArriveExactly)
{
    // The empty list must decode as Complete too. The other names hold a space, a line break,
    // characters outside ASCII and a leading dash, none of which may be split or altered.
    const std::vector<QStringList> cases = {
        {},
        {QStringLiteral("/home/u/a.txt")},
        {QStringLiteral("/x/with space"), QStringLiteral("/x/line\nbreak"),
         QStringLiteral("/x/日本語.txt"), QStringLiteral("/x/-dash")},
    };
    for (const QStringList &paths : cases) {
        const InstanceMessage::Decoded d = InstanceMessage::decode(InstanceMessage::encode(paths));
        EXPECT_EQ(d.state, State::Complete);
        EXPECT_EQ(d.paths, paths);
    }
}

TEST(InstanceMessageTest, EntriesOfEveryKindAndTheWaitArriveExactly)
{
    using Entry = InstanceMessage::Entry;
    using Kind = Entry::Kind;
    const QList<Entry> entries = {Entry{Kind::Descriptor, QStringLiteral("/dev/fd/63")},
                                  Entry{Kind::Path, QStringLiteral("/x/b.txt")},
                                  Entry{Kind::Unavailable, QStringLiteral("missing.txt")}};
    for (const bool wait : {false, true}) {
        const InstanceMessage::Decoded d =
            InstanceMessage::decode(InstanceMessage::encode(entries, wait));
        EXPECT_EQ(d.state, State::Complete);
        EXPECT_EQ(d.entries, entries);
        EXPECT_EQ(d.wait, wait);
        EXPECT_EQ(d.descriptorCount(), 1);
        // paths repeats only the entries of kind Path, while entries keeps all three in order.
        EXPECT_EQ(d.paths, QStringList{QStringLiteral("/x/b.txt")});
    }
}

TEST(InstanceMessageTest, EveryPrefixWaitsForMore)
{
    const QByteArray m = InstanceMessage::encode({QStringLiteral("/a/b"), QStringLiteral("/c")});
    // The loop starts with no bytes and stops one short of the whole message. A receiver can
    // therefore decode again after each arrival and take Incomplete to mean that it should read
    // on.
    for (qsizetype n = 0; n < m.size(); ++n)
        EXPECT_EQ(InstanceMessage::decode(m.left(n)).state, State::Incomplete) << n;
}

TEST(InstanceMessageTest, RefusesWhatIsNotSuchAMessage)
{
    const QByteArray good = InstanceMessage::encode({QStringLiteral("/a")});
    // These four bytes announce a body of 0x7f7f7f7f, or 2139062143, bytes. The length alone must
    // be refused, because answering Incomplete would keep the receiver waiting for it.
    QByteArray huge(4, '\x7f');
    const std::vector<std::pair<const char *, QByteArray>> cases = {
        {"another tag", framed(QByteArray("tandor-shut\0/a\0", 15))},
        {"tag without its NUL", framed("tandor-open/a")},
        {"last path unterminated", framed(tag + "/a\0/b")},
        {"bytes after the message", good + "x"},
        {"length beyond the cap", huge},
        {"more than the cap arrived", QByteArray(InstanceMessage::maxBytes + 1, '\0')},
        {"plain text", QByteArray("GET / HTTP/1.0\r\n\r\n")},
    };
    for (const auto &[what, bytes] : cases)
        EXPECT_EQ(InstanceMessage::decode(bytes).state, State::Invalid) << what;
}

TEST(InstanceMessageTest, IgnoresEntriesThatAreNotAbsolutePaths)
{
    // The explicit size 40 is needed because the text holds NULs and would otherwise end at the
    // first. The relative name, the empty entry, the URL and the "~" path are dropped one by one
    // without spoiling the message.
    const QByteArray body = tag + QByteArray("relative.txt\0\0/good\0file:///x\0~/y\0/also\0", 40);
    const InstanceMessage::Decoded d = InstanceMessage::decode(framed(body));
    EXPECT_EQ(d.state, State::Complete);
    EXPECT_EQ(d.paths, QStringList({QStringLiteral("/good"), QStringLiteral("/also")}));
}

TEST(InstanceMessageTest, TooManyPathsMakeNoMessage)
{
    QStringList paths;
    // The paths come to about 93,000 bytes in all. encode answers with a null array instead of
    // sending a shortened list.
    for (int i = 0; i < 2000; ++i)
        paths.append(QStringLiteral("/a/rather/long/folder/name/for/file/number/%1").arg(i));
    EXPECT_TRUE(InstanceMessage::encode(paths).isNull());
}

} // namespace
