#pragma once

// The selectable pill of filters and option groups: a fully rounded pill with its label (cut with
// an ellipsis when wider than its row); the selected one tinted with the primary colour. Changes
// of the selection animate.
//
//   auto* pill = new AppChoicePill(QStringLiteral("Remote"));
//   pill->setSelected(true);                       // animates to the selected look
//   connect(pill, &AppClickable::clicked, ...);    // a tap (or Enter/Space)
// Groups of pills that keep a single or a multiple choice: AppChoiceGroup.

#include "shared/widgets/button/app_clickable.h"

#include <QEasingCurve>

#include <optional>

namespace talvine {

class AnimationController;

struct AppChoicePillStyle {
    int horizontalPadding = 12;
    int verticalPadding = 8;
    int durationMs = 180;
    QEasingCurve curve;
    // The text colour of an unselected pill per brightness; the primary text colour when unset.
    std::optional<QColor> unselectedTextLight;
    std::optional<QColor> unselectedTextDark;
    // Opacities of the primary border of a selected pill, and of an unselected pill's fill
    // (surface container high in dark, in light too when `containerFillInLight`, else surface)
    // and outline border, per brightness.
    bool containerFillInLight = false;
    qreal selectedBorderAlpha = 0.58;
    qreal unselectedFillAlphaDark = 0.56;
    qreal unselectedFillAlphaLight = 0.92;
    qreal unselectedBorderAlphaDark = 0.44;
    qreal unselectedBorderAlphaLight = 0.28;

    // Filters, status filters and option groups: 12 by 8, 180 ms ease-out.
    static AppChoicePillStyle standard();
    // The visa hub's chips: 12 by 9, with their own unselected text colours.
    static AppChoicePillStyle visa();
    // The talent filter's chips: 12 by 9, 160 ms ease-out cubic, a border of 0.60 when selected,
    // otherwise lighter fills of surface container high in both brightnesses and lighter borders.
    static AppChoicePillStyle talentFilter();
};

class AppChoicePill : public AppClickable {
    Q_OBJECT
public:
    explicit AppChoicePill(const QString& label, const AppChoicePillStyle& style = AppChoicePillStyle::standard(),
                           QWidget* parent = nullptr);

    QString label() const { return m_label; }
    void setLabel(const QString& label);
    void setSelected(bool selected);
    bool isSelected() const { return isChecked(); }
    // How far the look is towards the selected one (0..1), for tests.
    qreal selectionProgress() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The fill, border and text of either state at a brightness, from the theme's colours.
    struct Look {
        QColor fill, border, text;
    };
    static Look lookFor(bool selected, const QWidget* context, const AppChoicePillStyle& style);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    QColor hoverInk() const override;
    QColor pressInk() const override;

private:
    QString m_label;
    AppChoicePillStyle m_style;
    AnimationController* m_selection;
};

}  // namespace talvine
