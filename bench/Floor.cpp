/*
 * Measures what two plain text widgets need to hold a pair of decoded files, and what the
 * difference engine needs for the same lines, and prints the figures as table rows. The memory
 * figures are differences between readings of the process's resident memory, so the order of
 * decoding, showing, filling and reading decides what each one contains. The second entry point
 * restarts the running program with `--floor` and the two paths, and relies on its main passing
 * them to the first.
 */
#include "Floor.h"

#include "Measures.h"
#include "encoding/TextEncoding.h"
#include "engine/KestDiff.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QProcess>

#include <cstdio>
#include <string_view>
#include <vector>

namespace {

QString decodeUtf8(const QByteArray &bytes)
{
    const std::u16string text = Tandor::TextEncoding::predefined(Tandor::TextEncoding::Kind::UTF8)
                                    .decode(std::string_view(bytes.constData(), bytes.size()));
    return QString::fromStdU16String(text);
}

QString decodedFile(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return decodeUtf8(file.readAll());
}

// The views point into the string's own UTF-16 storage, so the text must outlive them unchanged.
// Lengths are in bytes, two per QChar: "ab\nc" gives views of 4 and 2 bytes.
std::vector<std::string_view> linesOf(const QString &text)
{
    std::vector<std::string_view> lines;
    const QChar *c = text.constData();
    qsizetype start = 0;
    // Running one step past the last character emits the final line, which has no newline after
    // it. "a\n" therefore gives "a" and an empty line, and an empty text gives one empty line.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i == text.size() || c[i] == QLatin1Char('\n')) {
            lines.emplace_back(reinterpret_cast<const char *>(c + start),
                               size_t(i - start) * sizeof(QChar));
            start = i + 1;
        }
    }
    return lines;
}

} // namespace

void printFloor(const QString &a, const QString &b)
{
    // Held in megabytes, so the memory figures below divide by it directly.
    const double bytes = double(QFileInfo(a).size() + QFileInfo(b).size()) / 1048576.0;
    const QString textA = decodedFile(a);
    const QString textB = decodedFile(b);
    QPlainTextEdit paneA, paneB;
    for (QPlainTextEdit *p : {&paneA, &paneB}) {
        p->setLineWrapMode(QPlainTextEdit::NoWrap);
        p->resize(287, 402);
        p->show();
    }
    // Read once the texts are decoded and the empty panes shown, so that neither counts towards
    // the documents' memory.
    const double withTexts = residentMegabytes();
    QElapsedTimer t;
    t.start();
    paneA.setPlainText(textA);
    paneB.setPlainText(textB);
    const double setText = ms(t);
    const double documents = residentMegabytes() - withTexts;

    QString flatA = textA, flatB = textB;
    // linesOf splits at '\n' alone. Pairs must go before single '\r': in the other order "a\r\nb"
    // would become three lines instead of two.
    flatA.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
    flatB.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // The normalized copies already exist here and the line views do not, so the engine's peak
    // includes the views but not the copies.
    const double beforeEngine = residentMegabytes();
    // Without this, a higher peak from decoding or filling the panes could be reported as the
    // engine's.
    resetPeakMemory();
    const auto linesA = linesOf(flatA);
    const auto linesB = linesOf(flatB);
    t.restart();
    const double cpuBefore = processCpuMs();
    const auto diffs = Tandor::KestDiff::FindDifferences(linesA, linesB);
    const double engine = ms(t);
    // Sums all threads, so it can exceed the elapsed time: two threads busy for 10 ms count as 20.
    const double engineCpu = processCpuMs() - cpuBefore;
    const double engineMemory = peakMegabytesSinceReset() - beforeEngine;
    row("floor: setPlainText of both texts into two panes", setText);
    row("floor: the engine's own time", engine);
    row("floor: the engine's CPU time (all threads)", engineCpu);
    row("floor: sum", setText + engine);
    row("floor: the engine's peak memory, with the line views", engineMemory, "MB");
    row("floor: the two documents' memory", documents, "MB");
    row("  as a multiple of the two files' size", documents / bytes, "x");
    const double texts = double(textA.size() + textB.size()) * sizeof(QChar) / 1048576.0;
    row("floor: the documents and the decoded texts", documents + texts, "MB");
    row("  as a multiple of the two files' size", (documents + texts) / bytes, "x");
}

void printFloorInOwnProcess(const QString &a, const QString &b)
{
    // The child writes to the same output, so rows still buffered here could otherwise appear
    // after its own.
    std::fflush(stdout);
    QProcess floor;
    floor.setProcessChannelMode(QProcess::ForwardedChannels);
    floor.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--floor"), a, b});
    // -1 waits without a time limit; the default would give up after 30 seconds.
    if (!floor.waitForFinished(-1) || floor.exitCode() != 0)
        std::fprintf(stderr, "the floor could not be measured\n");
}
