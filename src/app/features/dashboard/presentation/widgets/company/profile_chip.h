#pragma once

// A text on a tint of the brand blue: a tag (rounded corners) or a fully rounded pill; a text
// wider than its row is cut with an ellipsis.
//
//   pills->layout()->addWidget(new ProfileChip(QStringLiteral("Full-time"), ProfileChip::Shape::pill));

#include <QWidget>

namespace talvine {

class ProfileChip : public QWidget {
    Q_OBJECT
public:
    enum class Shape { tag, pill };

    ProfileChip(const QString& text, Shape shape, QWidget* parent = nullptr);
    QString text() const { return m_text; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    Shape m_shape;
};

}  // namespace talvine
