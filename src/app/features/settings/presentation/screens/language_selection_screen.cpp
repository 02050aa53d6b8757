/*
 * Builds the language picker: two LanguageTile rows from kChoices, a heading in both languages and
 * a Continue button. A click on a tile only stores the locale through localeProvider's notifier.
 * The screen's listener then calls showLocale, which marks the matching tile and enables Continue,
 * so what is shown follows the stored locale rather than the click. proceed pops back when the
 * router can, and otherwise goes to "/".
 */
#include "features/settings/presentation/screens/language_selection_screen.h"

#include "core/localization/locale_provider.h"
#include "core/routes/router_provider.h"
#include "core/theme/app_spacing.h"
#include "core/theme/app_theme.h"
#include "features/settings/presentation/widgets/settings_style.h"
#include "shared/widgets/animation/animation_controller.h"
#include "shared/widgets/brand/app_brand_logo.h"
#include "shared/widgets/button/app_button.h"
#include "shared/widgets/button/app_clickable.h"
#include "shared/widgets/layout/layout_builders.h"
#include "shared/widgets/paint/app_icon_view.h"
#include "shared/widgets/paint/app_text.h"
#include "shared/widgets/paint/kit_color.h"

#include <QPainter>
#include <QPainterPath>

namespace talvine {

using namespace layout;

namespace {

// Length of the blend between the unselected and selected fill and border; each animation step
// repaints the tile.
constexpr int kTileAnimationMs = 200;

// One language: flag, own name over the English name, and a mark when selected, on the kit's
// clickable base. Its fill and border follow the selection over 200 ms.
class LanguageTile : public AppClickable {
public:
    LanguageTile(const QString& flag, const QString& title, const QString& subtitle)
        : m_motion(new AnimationController(this)),
          m_mark(new AppIconView(AppIcon::material(QStringLiteral("check_circle")),
                                 settingsStyle().of(this).languageMarkSize))
    {
        // Translucent, so the corners outside the rounded path painted in paintEvent stay
        // see-through.
        setAttribute(Qt::WA_TranslucentBackground);
        setAccessibleName(title);
        setCheckable(true);
        setInkRadius(settingsStyle().of(this).languageTileRadius);
        m_motion->setDuration(kTileAnimationMs);
        // Each animation step repaints; paintEvent reads the controller's current value instead of
        // keeping a copy.
        connect(m_motion, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
        m_mark->setColorFunction([](const QWidget* w) { return AppTheme::of(w).colorScheme.primary; });
        m_mark->hide();
        const SettingsStyle& s = settingsStyle().of(this);
        auto* flagText = new AppText(flag, s.languageFlag, Qt::AlignCenter);
        // Spacing rather than gaps: the hidden mark takes no room.
        setRow(this,
               {flagText,
                fill(column({new AppText(title, s.languageTitle), gap(AppSpacing::xxs),
                             new AppText(subtitle, TextRole::secondary)})),
                m_mark},
               {.padding = s.languageTilePadding, .spacing = AppSpacing::xl, .cross = Qt::AlignVCenter});
    }

    void setSelected(bool selected)
    {
        // Returning early leaves the animation and the accessible description alone when
        // showLocale reapplies the same locale, as it does on every locale notification.
        if (selected == isChecked())
            return;
        setChecked(selected);
        m_mark->setVisible(selected);
        // The target is 1 for selected and 0 for unselected; fillFor and borderFor turn the values
        // in between into colours.
        m_motion->animateTo(selected ? 1.0 : 0.0);
        setAccessibleDescription(selected ? QStringLiteral("Selected") : QString());
    }

    // Fill and border for the theme, from unselected (0) to selected (1).
    static QColor fillFor(const QWidget* w, qreal t)
    {
        const SettingsStyle& s = settingsStyle().of(w);
        // At t = 0 this is the plain tile fill; at t = 1 it is the selected colour with alpha 0.1,
        // so selection only tints the tile, while the border below goes fully to that colour.
        return lerpColor(s.languageTileFill, withAlpha(s.languageTileSelected, 0.1), t);
    }
    static QColor borderFor(const QWidget* w, qreal t)
    {
        const SettingsStyle& s = settingsStyle().of(w);
        return lerpColor(s.languageTileBorder, s.languageTileSelected, t);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const qreal t = m_motion->value();
        // Inset by one pixel on each side so the border stroke, centred on the path, is not cut at
        // the widget's edge.
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        const SettingsStyle& s = settingsStyle().of(this);
        path.addRoundedRect(box, s.languageTileRadius, s.languageTileRadius);
        painter.fillPath(path, fillFor(this, t));
        painter.setPen(QPen(borderFor(this, t), s.languageTileBorderWidth));
        painter.drawPath(path);
        // The clickable base's interaction painting goes on top of the fill and border, within the
        // same box.
        paintInteraction(painter, box);
    }

private:
    AnimationController* m_motion;
    AppIconView* m_mark;
};

// One fixed language: the UTF-8 texts shown on its tile, and the code that is stored as the locale
// and used in the tile's object name.
struct LanguageChoice {
    const char* flag;
    const char* title;
    const char* subtitle;
    const char* code;
};

// The order matters: index 0 is English and index 1 Turkish, matching m_tiles and the englishTile
// and turkishTile accessors.
const LanguageChoice kChoices[2] = {
    {"\U0001F1FA\U0001F1F8", "English", "English", "en"},
    {"\U0001F1F9\U0001F1F7", "T\u00fcrk\u00e7e", "Turkish", "tr"},
};

}  // namespace

LanguageSelectionScreen::LanguageSelectionScreen(state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent), m_container(container)
{
    setObjectName(QStringLiteral("LanguageSelectionScreen"));
    for (int i = 0; i < 2; ++i) {
        const LanguageChoice& choice = kChoices[i];
        auto* tile = new LanguageTile(QString::fromUtf8(choice.flag), QString::fromUtf8(choice.title),
                                      QString::fromUtf8(choice.subtitle));
        tile->setObjectName(QStringLiteral("languageTile_") + QLatin1String(choice.code));
        // A click only asks the locale notifier for a change; the tile's look is set later by
        // showLocale, once the listener reports the stored locale.
        connect(tile, &AppClickable::clicked, this, [this, code = QString::fromLatin1(choice.code)] { choose(code); });
        m_tiles[i] = tile;
    }
    m_continue = new AppButton(QStringLiteral("Continue / Devam Et"), AppButtonVariant::primary, AppButtonSize::md);
    m_continue->setExpand(true);
    // Stays disabled until showLocale sees a set locale; the immediate listener call below may
    // enable it straight away.
    m_continue->setEnabled(false);
    const SettingsStyle& s = settingsStyle().of(this);
    setColumn(this,
              {aligned(new AppBrandLogo(s.languageLogoSize, true), Qt::AlignHCenter), gap(AppSpacing::x5l),
               new AppText(QStringLiteral("Select Language"), s.languageHeading, Qt::AlignHCenter), gap(AppSpacing::md),
               new AppText(QStringLiteral("Dil se\u00e7iminizi yap\u0131n"), s.languageLine, Qt::AlignHCenter),
               gap(s.languageTilesGap), m_tiles[0], gap(AppSpacing::xl), m_tiles[1], stretch(), m_continue},
              {.padding = s.languagePadding});
    connect(m_continue, &AppButton::clicked, this, &LanguageSelectionScreen::proceed);
    // fireImmediately applies the current locale at once, so a locale stored earlier preselects
    // its tile. An unset locale passes an empty code, which selects no tile and keeps Continue
    // disabled.
    container.listen(
        localeProvider, this,
        [this](const AppLocale& locale) { showLocale(locale.isSet() ? locale.canonicalLanguageCode() : QString()); },
        {.fireImmediately = true});
}

void LanguageSelectionScreen::showLocale(const QString& canonicalCode)
{
    m_selected = canonicalCode;
    for (int i = 0; i < 2; ++i)
        static_cast<LanguageTile*>(m_tiles[i])->setSelected(canonicalCode == QLatin1String(kChoices[i].code));
    m_continue->setEnabled(!canonicalCode.isEmpty());
}

void LanguageSelectionScreen::choose(const QString& code)
{
    m_container.read(localeProvider.notifier()).setLocale(AppLocale(code));
}

void LanguageSelectionScreen::proceed()
{
    router::Router* router = m_container.read(appRouterProvider);
    // Pushed from the settings: back there; on a first start: on through the gate.
    if (router->canPop())
        router->pop();
    else
        router->go(QStringLiteral("/"));
}

void LanguageSelectionScreen::paintEvent(QPaintEvent*)
{
    // Fills the whole screen with the theme background; the tiles and texts paint over it.
    QPainter painter(this);
    painter.fillRect(rect(), AppTheme::backgroundColorOf(this));
}

}  // namespace talvine
