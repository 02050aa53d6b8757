#pragma once

#include "clock/clock_timer.h"

#include <QColor>
#include <QStringList>
#include <QWidget>

namespace talvine::map {

struct AttributionOptions {
    QStringList sources;  // one line of text each, e.g. "© OpenStreetMap contributors"
    double textSize = 11;
    QColor textColor = QColor(0x15, 0x20, 0x33);
    QColor panelColor = QColor(0xF9, 0xFB, 0xFF, 0xF6);
    Qt::Alignment alignment = Qt::AlignBottom | Qt::AlignLeft;
    int collapsedHeight = 24;
    int fadeMs = 200;
    bool initiallyExpanded = false;
};

// The map's expandable attribution: a small round button that opens a panel listing the text
// sources (fading in and out); a click on the panel or the button closes it again.
class AttributionControl : public QWidget {
    Q_OBJECT
public:
    explicit AttributionControl(QWidget* parent = nullptr);

    void setOptions(const AttributionOptions& options);
    const AttributionOptions& options() const { return m_options; }
    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    // 0 collapsed .. 1 fully open.
    double openness() const;
    // Places itself in the parent's corner named by the alignment, with margin.
    void place(const QSize& parentSize, int margin = 6);
    QSize sizeHint() const override;

signals:
    void expandedChanged(bool expanded);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void onTick();
    QFont textFont() const;

    AttributionOptions m_options;
    ClockTimer m_frames;  // while fading
    bool m_expanded = false;
    double m_fadeFrom = 0;
    qint64 m_fadeStart = 0;
    bool m_fading = false;
};

}  // namespace talvine::map
