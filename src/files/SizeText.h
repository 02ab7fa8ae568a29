#pragma once

#include <QString>

namespace Tandor {

// A size as titles and messages give it: "12 KB", "289 MB", "1.5 GB" (at least 1 KB for a size
// that is not 0).
QString sizeText(qint64 bytes);

} // namespace Tandor
