#pragma once

// The page shown while the router has no page yet (and the page of "/"): the page background
// with the long logo and a small spinner in its centre.

#include <QWidget>

namespace talvine {

class AppBrandLogo;
class CircularSpinner;

class AppLaunchScreen : public QWidget {
    Q_OBJECT
public:
    explicit AppLaunchScreen(QWidget* parent = nullptr);

    AppBrandLogo* logo() const { return m_logo; }
    CircularSpinner* spinner() const { return m_spinner; }
    // The spinner colour of the theme: 0xFFD7E0EE on dark, 0xFF334155 on light.
    static QColor spinnerColorFor(const QWidget* context);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    AppBrandLogo* m_logo;
    CircularSpinner* m_spinner;
};

}  // namespace talvine
