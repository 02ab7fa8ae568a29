#pragma once

class QPlainTextEdit;
class QTextEdit;

namespace Tandor {

// Sets up a text area the way the Manual and Copyright windows show their texts: read-only, framed,
// a vertical scroll bar and no horizontal one (lines wrap), black on white, no focus ring, the
// selection hidden while the area has no focus, the tab key moving the focus on.
void setUpReadOnlyTextArea(QTextEdit *area);
void setUpReadOnlyTextArea(QPlainTextEdit *area);

} // namespace Tandor
