#pragma once

#include <QByteArray>
#include <QString>

class QUrl;

namespace Tandor {

// File-system paths are byte strings; a QString holds UTF-16. These carry every path through a
// QString without loss: valid UTF-8 reads as its characters, and each byte of an invalid
// sequence becomes the lone low surrogate U+DC80 + (byte - 0x80), which valid UTF-8 never gives.
// A path with a name that is not UTF-8 thus reaches the file system with its own bytes.
namespace LocalPath {

QString fromBytes(const QByteArray &bytes);
// The bytes of a path made by fromBytes (for a path of valid UTF-8: its UTF-8).
QByteArray toBytes(const QString &path);
// The path of a local-file URL, with percent-encoded bytes that are not UTF-8 kept; empty for
// any other URL.
QString fromUrl(const QUrl &url);

} // namespace LocalPath

} // namespace Tandor
