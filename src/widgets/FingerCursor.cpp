/*
 * Shares one cursor, built at the first call, which needs the application object to exist.
 */
#include "widgets/FingerCursor.h"

#include <QCursor>

namespace Tandor {

const QCursor &FingerCursor()
{
    static const QCursor finger(Qt::PointingHandCursor);
    return finger;
}

} // namespace Tandor
