#include "shared/widgets/settings/settings_key_value_card.h"

#include "shared/widgets/glass/glass_card.h"
#include "shared/widgets/layout/layout_builders.h"

#include <QPainter>
#include <QVBoxLayout>

namespace talvine {
namespace {

class Divider : public QWidget {
public:
    explicit Divider(const QColor& color) : m_color(color)
    {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), m_color);
    }

private:
    QColor m_color;
};

}  // namespace

SettingsKeyValueCard::SettingsKeyValueCard(const QList<QWidget*>& rows, const QColor& dividerColor, QWidget* parent)
    : QWidget(parent), m_card(new GlassCard(GlassIntensity::medium, QMargins(12, 4, 12, 4))), m_rows(rows)
{
    layout::setContent(this, m_card);
    for (int i = 0; i < rows.size(); ++i) {
        if (i > 0) {
            auto* divider = new Divider(dividerColor);
            m_dividers.append(divider);
            m_card->contentLayout()->addWidget(divider);
        }
        m_card->contentLayout()->addWidget(rows[i]);
    }
}

}  // namespace talvine
