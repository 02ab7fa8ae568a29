#pragma once

#include <QColor>

// The colours that say what a stretch of lines is, in the connector strip and the overview maps
// alike, so that the two always read the same.
namespace Tandor::DifferenceColours {

// Lines that are the same in both texts.
inline const QColor same(153, 204, 255);
// A difference's lines.
inline const QColor different(255, 204, 0);
// The current difference's lines.
inline const QColor current(240, 140, 0);
// Everything, while the differences shown are not those of the texts: neither same nor different.
inline const QColor notCompared(204, 204, 204);

} // namespace Tandor::DifferenceColours
