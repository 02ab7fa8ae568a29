/*
 * Hands out one shared pointing-hand cursor, built on the first call.
 */
#include "aux_windows/FingerCursor.h"

#include <QCursor>

const QCursor &FingerCursor()
{
    static const QCursor finger(Qt::PointingHandCursor);
    return finger;
}
