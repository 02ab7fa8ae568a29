#pragma once

#include <QPixmap>
#include <QStringList>

namespace Tandor {

// The application icon "Tandor Icon.png" as a picture. It is read on first use and kept for the
// rest of the run; while no readable picture was found, every call looks again. A missing or
// unreadable file gives an empty picture.
QPixmap TandorIcon();

namespace TandorIconLookup {

// The folders searched for "Tandor Icon.png", in order: the installed resources folder next to the
// executable (<prefix>/share/tandor), then the source tree's icon folder while developing.
QStringList folders();

// Test seam: searches these folders instead and forgets the kept picture; an empty list restores
// the usual folders.
void setFoldersForTesting(const QStringList &folders);

} // namespace TandorIconLookup

} // namespace Tandor
