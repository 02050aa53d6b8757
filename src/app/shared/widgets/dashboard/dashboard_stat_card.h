#pragma once

// One statistic of a home screen: the number in its colour over a label, on a medium glass card
// that shrinks a little while pressed (it has no action). Sizes grow on desktop widths.
//
//   auto* applied = new DashboardStatCard(QString::number(count), l10n.applications(), QColor(0xFF2F6BFF));

#include <QColor>
#include <QWidget>

namespace talvine {

class AppText;
class GlassCard;
class PressScale;

class DashboardStatCard : public QWidget {
    Q_OBJECT
public:
    DashboardStatCard(const QString& value, const QString& label, const QColor& valueColor, QWidget* parent = nullptr);

    void setValue(const QString& value);
    AppText* valueText() const { return m_value; }
    AppText* labelText() const { return m_label; }
    GlassCard* card() const { return m_card; }
    PressScale* pressScale() const { return m_press; }
    bool usesDesktopSizes() const { return m_desktop; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void applySizes();

    AppText* m_value;
    AppText* m_label;
    GlassCard* m_card;
    PressScale* m_press;
    bool m_desktop = false;
    bool m_sized = false;
};

}  // namespace talvine
