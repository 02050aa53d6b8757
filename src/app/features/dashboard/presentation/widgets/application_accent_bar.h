#pragma once

#include <QColor>
#include <QWidget>

namespace talvine {

// The rounded bar in an application's status colour at the leading edge of its card.
class ApplicationAccentBar : public QWidget {
    Q_OBJECT
public:
    ApplicationAccentBar(const QColor& color, const QSize& size, QWidget* parent = nullptr);

    void setColor(const QColor& color);
    QColor color() const { return m_color; }
    void setBarSize(const QSize& size);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
};

}  // namespace talvine
