#pragma once

#include <QMainWindow>

class HelpWindow : public QMainWindow
{
    Q_OBJECT
public:
    // The single-instance accessor: the live window, created when there is none.
    static HelpWindow *instance();

    explicit HelpWindow(QWidget *parent = nullptr);
    ~HelpWindow() override;

    // Shows the window (building it on first use) and brings it to the front.
    void showAndRaise();
};
