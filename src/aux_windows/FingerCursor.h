#pragma once

class QCursor;

// The pointing-finger cursor of link labels: the platform's pointing-hand cursor, made on first
// use and kept until shut-down.
const QCursor &FingerCursor();
