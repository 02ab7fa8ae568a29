#pragma once

#include <QString>

namespace Tandor {

// The text with each surrogate that is not half of a pair (the text keeps an undecodable byte as
// one, ByteEscapes) replaced by U+FFFD, as the view draws it; the text's length is unchanged.
QString withLoneSurrogatesReplaced(QString text);

} // namespace Tandor
