#pragma once

#include "ComparedTexts.h"
#include "LineWriter.h"

namespace Tandor::Cli {

// diff's edit scripts, one command per hunk (the hunks grouped without context):
// -e: ed commands that turn A into B, the last change first so that line numbers hold; a new line
//     that is a lone "." goes in as ".." and a command that takes the dot away;
// -f: the same commands in forward order, the letter first, numbers apart by a space, no dot
//     written differently (not for ed);
// -n: RCS commands, "dN COUNT" and "aN COUNT" with the count of lines each takes.
// ed and forward ed scripts cannot show a last line without a line end: it is written with
// one (the caller reports such a file, as diff does); RCS writes it as it is.
void writeEdScript(LineWriter &writer, const ComparedTexts &texts);
void writeForwardEdScript(LineWriter &writer, const ComparedTexts &texts);
void writeRcsScript(LineWriter &writer, const ComparedTexts &texts);

} // namespace Tandor::Cli
