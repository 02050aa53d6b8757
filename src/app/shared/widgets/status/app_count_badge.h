#pragma once

// A count in a pill (an unread count, an active filter count), in a named look. It lets the
// pointer through to what it sits on; its widget is larger than the pill by the shadow's reach,
// so the shadow is not cut off. The host places it with pillSize() and shadowRoom().
//
//   m_badge = new AppCountBadge(filterCountBadgeStyle(), this);
//   m_badge->setLabel(QString::number(count));
//   m_badge->move(pillTopRight.x() - m_badge->pillSize().width() - m_badge->shadowRoom(), ...);

#include "shared/widgets/status/app_count_badge_style.h"

#include <QWidget>

namespace talvine {

class AppCountBadge : public QWidget {
    Q_OBJECT
public:
    explicit AppCountBadge(const ThemedStyle<CountBadgeStyle>& style, QWidget* parent = nullptr);

    // The text of the pill; the badge resizes to it.
    void setLabel(const QString& label);
    const QString& label() const { return m_label; }

    // The pill's own size, without the shadow's room, and the room on each side.
    QSize pillSize() const;
    int shadowRoom() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    const CountBadgeStyle& style() const { return m_style.of(this); }

    ThemedStyle<CountBadgeStyle> m_style;
    QString m_label;
};

}  // namespace talvine
