#pragma once

#include <QString>

namespace Tandor {

// The long texts of the Manual and Copyright windows, embedded in the program as resources.
// Stored texts separate their lines with a single CR, as every multi-line text of the program.
namespace AuxTexts {

// The user guide: the program's first three paragraphs, then a section for each part of the
// window built since, each heading after an empty line; paragraphs separated by CR, no line break
// at the end.
QString manual();

// The licence text: the GNU LGPL 2.1 followed by the licence of the diff code's original project;
// CR line separators, ending with two CRs.
QString license();

// A stored text as Qt's widgets want it: every CR becomes a line feed.
QString forDisplay(const QString &stored);

} // namespace AuxTexts

} // namespace Tandor
