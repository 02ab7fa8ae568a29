#pragma once

#include <QFont>

// A font of fixed pixel size for the panes, so that line heights do not depend on the screen.
inline QFont paneTestFont(int pixelSize = 14)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    font.setStyleHint(QFont::SansSerif);
    return font;
}
