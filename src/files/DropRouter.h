#pragma once

#include <QObject>

#include <functional>

class QDropEvent;
class QMimeData;
class QWidget;

namespace Tandor {

// Lets files be dropped on controls that take no drops of their own: the watched controls accept
// every drag that carries files of any type, and each such drop is handed to one receiver. Drags
// without files pass on to the controls untouched.
class DropRouter : public QObject
{
    Q_OBJECT
public:
    using Receiver = std::function<void(const QMimeData *mime)>;

    DropRouter(Receiver receiver, QObject *parent);

    void watch(QWidget *control);

    // Accepts a drop or drag movement of files, as a copy whenever the source allows it (the
    // program only reads the files; it never takes them away from the source).
    static void acceptFiles(QDropEvent *event);
    // True when the drag carries a file that the window takes.
    static bool carriesFiles(const QMimeData *mime);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Receiver m_receiver;
};

} // namespace Tandor
