#pragma once

#include <QDialog>

class AboutWindow : public QDialog
{
    Q_OBJECT
public:
    // The single-instance accessor: the live window, created when there is none.
    static AboutWindow *instance();

    explicit AboutWindow(QWidget *parent = nullptr);
    ~AboutWindow() override;

    // Shows the window modally; returns when it is dismissed (hidden) or closed.
    void showModal();
};
