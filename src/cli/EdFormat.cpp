#include "EdFormat.h"

#include <cstdint>
#include <string>

namespace Tandor::Cli {

namespace {

// A hunk's lines of A, 1-based: "7" for one line, "7<separator>9" for several; an empty range
// names the line after which B's lines go.
std::string oldRange(const Hunk &hunk, char separator)
{
    if (hunk.last0 <= hunk.first0)
        return std::to_string(hunk.last0 + 1);
    return std::to_string(hunk.first0 + 1) + separator + std::to_string(hunk.last0 + 1);
}

char letter(const Hunk &hunk)
{
    const bool deletes = hunk.last0 >= hunk.first0;
    const bool inserts = hunk.last1 >= hunk.first1;
    return deletes && inserts ? 'c' : deletes ? 'd' : 'a';
}

// An RCS command: its kind ('d' or 'a'), the line it starts at and how many lines it takes.
std::string rcsCommand(char kind, int32_t line, int32_t count)
{
    std::string command(1, kind);
    command += std::to_string(line);
    command += ' ';
    command += std::to_string(count);
    return command;
}

} // namespace

void writeEdScript(LineWriter &writer, const ComparedTexts &texts)
{
    for (auto hunk = texts.hunks.rbegin(); hunk != texts.hunks.rend(); ++hunk) {
        const char command = letter(*hunk);
        writer.header(oldRange(*hunk, ',') + command);
        if (command == 'd')
            continue;
        bool inserting = true;
        for (int32_t j = hunk->first1; j <= hunk->last1; ++j) {
            if (!inserting) {
                writer.header("a");
                inserting = true;
            }
            // A lone dot would end the insertion: it goes in doubled, the insertion ends, and a
            // substitution takes the extra dot away.
            if (texts.b.body(std::size_t(j)) == ".") {
                writer.out() << "..\n.\ns/.//\n";
                inserting = false;
            } else {
                writer.rawLine(texts.b, std::size_t(j), true);
            }
        }
        if (inserting)
            writer.header(".");
    }
}

void writeForwardEdScript(LineWriter &writer, const ComparedTexts &texts)
{
    for (const Hunk &hunk : texts.hunks) {
        const char command = letter(hunk);
        writer.header(command + oldRange(hunk, ' '));
        if (command == 'd')
            continue;
        for (int32_t j = hunk.first1; j <= hunk.last1; ++j)
            writer.rawLine(texts.b, std::size_t(j), true);
        writer.header(".");
    }
}

void writeRcsScript(LineWriter &writer, const ComparedTexts &texts)
{
    for (const Hunk &hunk : texts.hunks) {
        const int32_t deleted = hunk.last0 - hunk.first0 + 1;
        const int32_t added = hunk.last1 - hunk.first1 + 1;
        if (deleted > 0)
            writer.header(rcsCommand('d', hunk.first0 + 1, deleted));
        if (added <= 0)
            continue;
        // B's lines go after A's last line of the hunk (the line before it when none is taken).
        writer.header(rcsCommand('a', hunk.last0 + 1, added));
        for (int32_t j = hunk.first1; j <= hunk.last1; ++j)
            writer.rawLine(texts.b, std::size_t(j), false);
    }
}

} // namespace Tandor::Cli
