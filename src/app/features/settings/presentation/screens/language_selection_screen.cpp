#include "features/settings/presentation/screens/language_selection_screen.h"

#include "core/localization/locale_provider.h"
#include "core/routes/router_provider.h"
#include "core/theme/app_theme.h"
#include "shared/widgets/animation/animation_controller.h"
#include "shared/widgets/app/provider_scope.h"
#include "shared/widgets/brand/app_brand_logo.h"
#include "shared/widgets/button/app_button.h"
#include "shared/widgets/paint/app_icon.h"
#include "shared/widgets/paint/app_text.h"
#include "shared/widgets/paint/kit_color.h"
#include "shared/widgets/paint/kit_font.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <functional>

namespace talvine {
namespace {

constexpr int kTileAnimationMs = 200;

// One language: flag, own name over the English name, and a mark when selected. Its fill and
// border follow the selection over 200 ms.
class LanguageTile : public QWidget {
public:
    LanguageTile(const QString& flag, const QString& title, const QString& subtitle, QWidget* parent = nullptr)
        : QWidget(parent), m_motion(new AnimationController(this))
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(title);
        m_motion->setDuration(kTileAnimationMs);
        connect(m_motion, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(18, 16, 18, 16);
        row->setSpacing(16);
        auto* flagText = new AppText(flag, kitFont(32), QColor(), Qt::AlignCenter);
        flagText->setColorFunction([](const QWidget* w) { return AppTheme::primaryTextColorOf(w); });
        row->addWidget(flagText, 0, Qt::AlignVCenter);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* titleText = new AppText(title, kitFont(18, 600), QColor(), Qt::AlignLeft);
        titleText->setColorFunction([](const QWidget* w) { return AppTheme::primaryTextColorOf(w); });
        auto* subtitleText = new AppText(subtitle, kitFont(14), QColor(), Qt::AlignLeft);
        subtitleText->setColorFunction([](const QWidget* w) { return AppTheme::secondaryTextColorOf(w); });
        texts->addWidget(titleText);
        texts->addWidget(subtitleText);
        row->addLayout(texts, 1);
        m_mark = new QWidget(this);
        m_mark->setFixedSize(24, 24);
        m_mark->installEventFilter(this);
        m_mark->hide();
        row->addWidget(m_mark, 0, Qt::AlignVCenter);
    }

    void setSelected(bool selected)
    {
        if (selected == m_selected)
            return;
        m_selected = selected;
        m_mark->setVisible(selected);
        m_motion->animateTo(selected ? 1.0 : 0.0);
        setAccessibleDescription(selected ? QStringLiteral("Selected") : QString());
    }
    bool isSelected() const { return m_selected; }
    std::function<void()> onTap;

    // Fill and border for the theme, from unselected (0) to selected (1).
    static QColor fillFor(const QWidget* w, qreal t)
    {
        const bool dark = AppTheme::brightnessOf(w) == Brightness::dark;
        const QColor idle = QColor::fromRgba(dark ? 0x1894A3B8 : 0x127D90B1);
        return lerpColor(idle, withAlpha(AppTheme::of(w).colorScheme.primary, 0.1), t);
    }
    static QColor borderFor(const QWidget* w, qreal t)
    {
        const bool dark = AppTheme::brightnessOf(w) == Brightness::dark;
        const QColor idle = QColor::fromRgba(dark ? 0x40C6D6FF : 0x344D658D);
        return lerpColor(idle, AppTheme::of(w).colorScheme.primary, t);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const qreal t = m_motion->value();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 19, 19);
        painter.fillPath(path, fillFor(this, t));
        painter.setPen(QPen(borderFor(this, t), 2));
        painter.drawPath(path);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_mark && event->type() == QEvent::Paint) {
            QPainter painter(m_mark);
            AppIcon::material(QStringLiteral("check_circle"))
                .paint(painter, QRectF(m_mark->rect()), 24, AppTheme::of(this).colorScheme.primary);
            return true;
        }
        return QWidget::eventFilter(watched, event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap)
            onTap();
        event->accept();
    }
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void keyPressEvent(QKeyEvent* event) override
    {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) && onTap) {
            onTap();
            return;
        }
        QWidget::keyPressEvent(event);
    }

private:
    AnimationController* m_motion;
    QWidget* m_mark;
    bool m_selected = false;
};

struct LanguageChoice {
    const char* flag;
    const char* title;
    const char* subtitle;
    const char* code;
};

const LanguageChoice kChoices[2] = {
    {"\U0001F1FA\U0001F1F8", "English", "English", "en"},
    {"\U0001F1F9\U0001F1F7", "T\u00fcrk\u00e7e", "Turkish", "tr"},
};

}  // namespace

LanguageSelectionScreen::LanguageSelectionScreen(QWidget* parent) : QWidget(parent), m_scope(ProviderScope::of(this))
{
    setObjectName(QStringLiteral("LanguageSelectionScreen"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 40, 24, 32);
    column->setSpacing(0);

    auto* logo = new AppBrandLogo(40, true);
    column->addWidget(logo, 0, Qt::AlignHCenter);
    column->addSpacing(32);
    auto* title = new AppText(QStringLiteral("Select Language"), kitFont(28, 700, -0.5), QColor(), Qt::AlignHCenter);
    title->setColorFunction([](const QWidget* w) { return AppTheme::primaryTextColorOf(w); });
    column->addWidget(title);
    column->addSpacing(8);
    auto* line = new AppText(QStringLiteral("Dil se\u00e7iminizi yap\u0131n"), kitFont(18), QColor(), Qt::AlignHCenter);
    line->setColorFunction([](const QWidget* w) { return AppTheme::secondaryTextColorOf(w); });
    column->addWidget(line);
    column->addSpacing(36);

    for (int i = 0; i < 2; ++i) {
        const LanguageChoice& choice = kChoices[i];
        auto* tile = new LanguageTile(QString::fromUtf8(choice.flag), QString::fromUtf8(choice.title),
                                      QString::fromUtf8(choice.subtitle), this);
        tile->setObjectName(QStringLiteral("languageTile_") + QLatin1String(choice.code));
        const QString code = QString::fromLatin1(choice.code);
        tile->onTap = [this, code] { choose(code); };
        m_tiles[i] = tile;
        if (i > 0)
            column->addSpacing(16);
        column->addWidget(tile);
    }
    column->addStretch(1);
    m_continue = new AppButton(QStringLiteral("Continue / Devam Et"), AppButtonVariant::primary, AppButtonSize::md);
    m_continue->setExpand(true);
    m_continue->setEnabled(false);
    column->addWidget(m_continue);
    connect(m_continue, &AppButton::clicked, this, &LanguageSelectionScreen::proceed);

    if (m_scope) {
        m_scope->container().listen(
            localeProvider, this, [this](const AppLocale& locale) { showLocale(locale.isSet() ? locale.canonicalLanguageCode() : QString()); },
            {.fireImmediately = true});
    }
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
    if (m_scope)
        m_scope->container().read(localeProvider.notifier()).setLocale(AppLocale(code));
}

void LanguageSelectionScreen::proceed()
{
    if (!m_scope)
        return;
    router::Router* router = m_scope->container().read(appRouterProvider);
    // Pushed from the settings: back there; on a first start: on through the gate.
    if (router->canPop())
        router->pop();
    else
        router->go(QStringLiteral("/"));
}

void LanguageSelectionScreen::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), AppTheme::backgroundColorOf(this));
}

}  // namespace talvine
