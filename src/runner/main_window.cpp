/*
 * Gives the main window its title and sizes and centres it on a screen.
 */
#include "main_window.h"

#include <QGuiApplication>
#include <QScreen>

namespace talvine::desktop {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Talvine"));
    setMinimumSize(kMinimumSize);
    resize(kInitialSize);
    centreOnScreen();
}

void MainWindow::centreOnScreen()
{
    // Before the window is placed it may have no screen of its own, so the primary screen is used.
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // For example, 1280 by 800 on an available area of 1920 by 1040 at the origin gives a top-left
    // of (320, 120).
    QRect frame(QPoint(0, 0), size());
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

}  // namespace talvine::desktop
