#pragma once

#include "core/theme/brightness.h"

#include <QObject>

namespace talvine {

// The brightness of the desktop's theme, followed while the app runs. A switch of the desktop
// between light and dark reaches Qt as a theme change or a change of the platform's palette; at
// each one the brightness is read again, and `changed` says when it differs.
class SystemBrightness : public QObject {
    Q_OBJECT
public:
    explicit SystemBrightness(QObject* parent = nullptr);
    ~SystemBrightness() override;

    Brightness current() const { return m_current; }

    // The desktop's brightness now: the platform theme's light or dark appearance where it tells
    // one, else that of the palette the platform gives the application's windows (the app's own
    // palette aside, so it reads the same before and after the app applies its theme).
    static Brightness read();

signals:
    void changed(Brightness brightness);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Brightness m_current;
};

}  // namespace talvine
