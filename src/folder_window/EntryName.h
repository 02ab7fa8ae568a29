#pragma once

#include <QByteArray>
#include <QString>

namespace Tandor {

// How an entry's name, a string of bytes, is shown in a row: valid UTF-8 as its characters; a
// byte outside it as \xNN; a newline, tab and carriage return as \n, \t and \r, other control
// bytes as \xNN, and a backslash as \\, so that every name reads on one line and two names that
// differ are shown differently. The entry is still opened by its bytes.
QString shownEntryName(const QByteArray &name);

} // namespace Tandor
