#include "aux_windows/AuxTexts.h"

#include <QFile>
#include <QStringList>

// The texts live in a static library, whose resource initialiser the linker would drop without a
// reference; this call keeps it. Q_INIT_RESOURCE must stand outside any namespace.
static void initAuxTextsResource()
{
    Q_INIT_RESOURCE(aux_texts);
}

namespace Tandor {

namespace {

void initResources()
{
    static const bool done = [] {
        initAuxTextsResource();
        return true;
    }();
    (void)done;
}

QString readText(const QString &path)
{
    initResources();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

} // namespace

namespace AuxTexts {

// Sections of the guide that are stored texts of their own (resources beside Manual.txt, listed
// in aux_texts.qrc), shown after the main text in this order, each after an empty line.
const QStringList laterManualSections{QStringLiteral(":/aux_windows/ManualFolders.txt")};

QString manual()
{
    QString text = readText(QStringLiteral(":/aux_windows/Manual.txt"));
    for (const QString &section : laterManualSections)
        text += QStringLiteral("\r\r") + readText(section);
    return text;
}

QString license()
{
    return readText(QStringLiteral(":/aux_windows/License.txt"));
}

QString forDisplay(const QString &stored)
{
    QString text = stored;
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

} // namespace AuxTexts

} // namespace Tandor
