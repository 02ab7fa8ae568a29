#pragma once

#include <QMainWindow>

class LicenseWindow : public QMainWindow
{
    Q_OBJECT
public:
    // The single-instance accessor: the live window, created when there is none.
    static LicenseWindow *instance();

    explicit LicenseWindow(QWidget *parent = nullptr);
    ~LicenseWindow() override;

    // Shows the window (building it on first use) and brings it to the front.
    void showAndRaise();
};
