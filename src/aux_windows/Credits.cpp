/*
 * Supplies the fixed texts of the credits: a table of three entries that is built once and shared,
 * and two longer notes put together afresh at each call. The multi-line texts go through one
 * helper that joins their parts with a carriage return, so whoever displays or splits them must
 * expect CR and not a line feed.
 */
#include "aux_windows/Credits.h"

#include <QStringList>

namespace Tandor {

namespace {

// The CR stands between parts only: three parts give two CRs and none at the end, and an empty
// part becomes a blank line.
QString lines(std::initializer_list<const char *> parts)
{
    QStringList list;
    for (const char *part : parts)
        list << QString::fromUtf8(part);
    return list.join(QLatin1Char('\r'));
}

const char kOriginalProject[] = "https://www.example.org/diff/";

} // namespace

namespace Credits {

const std::array<Credit, 3> &all()
{
    static const std::array<Credit, 3> credits{{
        {lines({"(1) Original diff code, last updated 2003-07-21, by:",
                "Ada Example <ada@example.org>", kOriginalProject}),
         QStringLiteral("Ada Example <ada@example.org>"), QString::fromLatin1(kOriginalProject)},
        {lines({"(2) Port of the diff code, 2006-11-02, by:", "Ben Sample <ben.sample@example.com>",
                "https://diffport.example.com/"}),
         QStringLiteral("Ben Sample <ben.sample@example.com>"),
         QStringLiteral("https://diffport.example.com/")},
        {lines({"(3) Japanese version by:", "Taro Yamada <taro@example.org>",
                "https://tandor.example.org/"}),
         QStringLiteral("Taro Yamada <taro@example.org>"),
         QStringLiteral("https://tandor.example.org/")},
    }};
    return credits;
}

QString aboutTheCode()
{
    // The joined text has no trailing CR, so one is added by hand to put the indented address on a
    // line of its own.
    return lines({"Compares two String arrays, returning a list of the additions, changes, and "
                  "deletions between them.",
                  "", "Based on this code:"}) +
           QLatin1Char('\r') + QStringLiteral("  ") + QString::fromLatin1(kOriginalProject);
}

QString makersNote()
{
    return lines({"I have only added a little code to the work of Ben Sample.",
                  "Many thanks to Ben Sample for his port.",
                  "The aim of this version is only to compare two files with each other.",
                  "If the licensing here is wrong anywhere, please tell me."});
}

} // namespace Credits

} // namespace Tandor
