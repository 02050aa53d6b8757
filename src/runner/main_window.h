#pragma once

#include <QMainWindow>

namespace talvine::desktop {

// The program's one window: 1280 by 800, centred on its screen, never smaller than 850 by 650.
class MainWindow final : public QMainWindow {
    Q_OBJECT
public:
    static constexpr QSize kInitialSize{1280, 800};
    static constexpr QSize kMinimumSize{850, 650};

    explicit MainWindow(QWidget* parent = nullptr);

    // Places the window at its initial size in the centre of the screen it is on.
    void centreOnScreen();
};

}  // namespace talvine::desktop
