#pragma once

class QCursor;

namespace Tandor {

// The pointing-finger cursor of link labels: the platform's pointing-hand cursor, made on first
// use and kept until shut-down.
const QCursor &FingerCursor();

} // namespace Tandor
