#include "features/dashboard/presentation/widgets/company/company_applicant_tile.h"

#include "core/routes/app_location.h"
#include "core/routes/router_provider.h"
#include "core/theme/app_theme.h"
#include "features/dashboard/dashboard_log.h"
#include "features/dashboard/presentation/controllers/application_rows.h"
#include "features/dashboard/presentation/controllers/company_talent_controller.h"
#include "router/router.h"
#include "shared/models/job_contract.h"
#include "shared/models/row_value_rules.h"
#include "shared/widgets/animation/animation_controller.h"
#include "shared/widgets/animation/motion_curves.h"
#include "shared/widgets/app/async_action.h"
#include "shared/widgets/button/app_clickable.h"
#include "shared/widgets/feedback/app_top_toast.h"
#include "shared/widgets/glass/app_popover.h"
#include "shared/widgets/glass/glass_surface.h"
#include "shared/widgets/layout/layout_builders.h"
#include "shared/widgets/paint/app_icon.h"
#include "shared/widgets/paint/app_text.h"
#include "shared/widgets/paint/circular_spinner.h"
#include "shared/widgets/paint/kit_color.h"
#include "shared/widgets/paint/kit_font.h"
#include "shared/widgets/status/application_status_badge.h"
#include "state/provider_container.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace talvine {

namespace {

const QColor kBlue(0xFF2F6BFF);

// Room the status menu needs below its button to open downward.
constexpr int kMenuNeededBelow = 302;

QColor statusColor(const QString& status)
{
    return ApplicationStatusBadge::colorFor(normalizeApplicationStatusPresentation(status).colorCode);
}

QString text(const QJsonObject& row, const char* key)
{
    return rowrules::stringOrNull(row.value(QLatin1String(key))).value_or(QString());
}

// One entry of the status menu: a dot in the status colour and the label; the status shown now
// is marked with a tinted fill, a border and a check mark. An action entry has an icon instead.
// A change of the mark while the menu is open (a reload brings another status) animates the
// fill and the border.
class ApplicantStatusMenuItem : public AppClickable {
public:
    static constexpr int kMarkMs = 140;

    ApplicantStatusMenuItem(const QString& label, const QColor& color, const QString& word, const AppIcon& icon = {})
        : m_label(label), m_color(color), m_word(word), m_icon(icon), m_mark(new AnimationController(this))
    {
        setObjectName(QStringLiteral("applicantMenuItem"));
        setInkRadius(16);
        setAccessibleName(label);
        m_mark->setDuration(kMarkMs);
        connect(m_mark, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
        if (!icon.isNull())
            return;
        setCheckable(true);
    }
    QString label() const { return m_label; }
    // The status the entry sets; empty for an action entry.
    QString word() const { return m_word; }
    bool isMarked() const { return isChecked(); }
    void setMarked(bool marked)
    {
        if (!isCheckable() || marked == isChecked())
            return;
        setChecked(marked);
        if (isVisible())
            m_mark->animateTo(marked ? 1.0 : 0.0);
        else
            m_mark->setValue(marked ? 1.0 : 0.0);
        update();
    }
    QSize sizeHint() const override { return {200, 11 + 20 + 11}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        if (const qreal mark = m_mark->curvedValue(MotionCurves::easeOutCubic()); mark > 0) {
            const bool dark = AppTheme::brightnessOf(this) == Brightness::dark;
            QPainterPath path;
            path.addRoundedRect(box, 16, 16);
            painter.fillPath(path, withAlpha(m_color, (dark ? 0.18 : 0.10) * mark));
            painter.setPen(QPen(withAlpha(m_color, 0.28 * mark), 1));
            painter.drawPath(path);
        }
        qreal x = 12;
        const qreal mid = height() / 2.0;
        if (m_icon.isNull()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(m_color);
            painter.drawEllipse(QRectF(x, mid - 4, 8, 8));
            x += 8 + 10;
        } else {
            m_icon.paint(painter, QRectF(x, mid - 9, 18, 18), 18, m_color);
            x += 18 + 10;
        }
        painter.setFont(kitFont(13, 600));
        painter.setPen(AppTheme::primaryTextColorOf(this));
        const bool marked = isMarked();
        const qreal right = marked ? width() - 12 - 16 - 8 : width() - 12;
        painter.drawText(QRectF(x, 0, right - x, height()), Qt::AlignVCenter | Qt::AlignLeft, m_label);
        if (marked)
            AppIcon::material(QStringLiteral("check"))
                .paint(painter, QRectF(width() - 12 - 16, mid - 8, 16, 16), 16, m_color);
        paintInteraction(painter, box);
    }

private:
    QString m_label;
    QColor m_color;
    QString m_word;
    AppIcon m_icon;
    AnimationController* m_mark;
};

}  // namespace

// A square glass tile with one icon (the chat action, the menu button).
class ApplicantActionTile : public AppClickable {
public:
    ApplicantActionTile(const AppIcon& icon, const QString& name) : m_icon(icon)
    {
        setFixedSize(36, 36);
        setInkRadius(14);
        setAccessibleName(name);
        setToolTip(name);
    }
    void setIconColor(std::function<QColor(const QWidget*)> color) { m_color = std::move(color); }
    void setBorder(const QColor& border) { m_border = border; }
    void setStrong(bool strong)
    {
        m_strong = strong;
        update();
    }
    bool isStrong() const { return m_strong; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const AppColorScheme& scheme = AppTheme::of(this).colorScheme;
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        GlassDecoration decoration = GlassSurface::decoration(
            m_border.isValid() ? m_border : scheme.outline, 14,
            m_strong ? GlassIntensity::strong : GlassIntensity::subtle,
            scheme.shadow.isValid() ? scheme.shadow : QColor(Qt::black), scheme.surface, std::nullopt);
        if (m_border.isValid())
            decoration.border = m_border;
        decoration.paint(painter, box);
        m_icon.paint(painter, box, 18, m_color ? m_color(this) : kBlue);
        paintInteraction(painter, box);
    }

private:
    AppIcon m_icon;
    std::function<QColor(const QWidget*)> m_color;
    QColor m_border;
    bool m_strong = false;
};

CompanyApplicantTile::CompanyApplicantTile(state::ProviderContainer& container, const QJsonObject& row, QWidget* parent)
    : ProfileListCard(ProfileListCardDensity::dense, parent), m_container(container)
{
    setObjectName(QStringLiteral("companyApplicantTile"));
    m_spinner = new CircularSpinner(16, 2, kBlue);
    m_badge = new ApplicationStatusBadge;
    m_chat
        = new ApplicantActionTile(AppIcon::material(QStringLiteral("chat_bubble_outline")), QStringLiteral("Message"));
    m_chat->setObjectName(QStringLiteral("applicantChatButton"));
    m_chat->setBorder(withAlpha(kBlue, 0.24));
    m_more = new ApplicantActionTile(AppIcon::material(QStringLiteral("more_horiz")), QStringLiteral("Status"));
    m_more->setObjectName(QStringLiteral("applicantMenuButton"));
    m_more->setIconColor([](const QWidget* w) { return AppTheme::mutedIconColorOf(w); });
    using layout::gap;
    setTrailingInteractive(true);
    setTrailing(layout::row({m_spinner, gap(8), m_badge, gap(8), m_chat, gap(6), m_more}, {.cross = Qt::AlignVCenter}));
    connect(this, &GlassCard::tapped, this, &CompanyApplicantTile::openApplicantDetail);
    connect(m_chat, &AppClickable::clicked, this, &CompanyApplicantTile::openChat);
    connect(m_more, &AppClickable::clicked, this, &CompanyApplicantTile::toggleMenu);
    setRow(row);
}

CompanyApplicantTile::~CompanyApplicantTile()
{
    // The menu goes with its button; it must not call back into a tile that is being destroyed.
    if (m_menu) {
        disconnect(m_menu, nullptr, this, nullptr);
        m_menu->close();
    }
}

void CompanyApplicantTile::setRow(const QJsonObject& row)
{
    m_row = row;
    if (m_override && normalizeApplicationStatus(row.value(QStringLiteral("status"))) == *m_override)
        m_override.reset();
    refresh();
}

QString CompanyApplicantTile::status() const
{
    return m_override ? *m_override : normalizeApplicationStatus(m_row.value(QStringLiteral("status")));
}

QString CompanyApplicantTile::applicationId() const
{
    return textOrEmpty(m_row.value(QStringLiteral("id")));
}

QString CompanyApplicantTile::workerId() const
{
    return textOrEmpty(m_row.value(QStringLiteral("users")).toObject().value(QStringLiteral("id")));
}

QString CompanyApplicantTile::name() const
{
    const QString full = text(m_row.value(QStringLiteral("users")).toObject(), "full_name");
    return full.isEmpty() ? QStringLiteral("Unknown") : full;
}

QWidget* CompanyApplicantTile::chatButton() const
{
    return m_chat;
}

QWidget* CompanyApplicantTile::menuButton() const
{
    return m_more;
}

void CompanyApplicantTile::refresh()
{
    const QJsonObject applicant = m_row.value(QStringLiteral("users")).toObject();
    setProfile(name(), text(applicant, "avatar_url"), text(applicant, "updated_at"));
    setTexts(name(), text(m_row.value(QStringLiteral("jobs")).toObject(), "title"));
    setTappable(!applicationId().isEmpty());
    const QString shown = status();
    m_badge->setStatus(shown);
    m_spinner->setColor(statusColor(shown));
    m_spinner->setVisible(m_busy);
    // The gap after the spinner goes with it.
    m_spinner->parentWidget()->layout()->itemAt(1)->spacerItem()->changeSize(m_busy ? 8 : 0, 0);
    m_spinner->parentWidget()->layout()->invalidate();
    m_chat->setVisible(!workerId().isEmpty());
    m_chat->parentWidget()->layout()->itemAt(5)->spacerItem()->changeSize(workerId().isEmpty() ? 0 : 6, 0);
    m_more->setStrong(isMenuOpen());
    // An open menu follows the status shown.
    if (m_menu) {
        for (AppClickable* entry : m_menu->findChildren<AppClickable*>(QStringLiteral("applicantMenuItem"))) {
            if (auto* item = dynamic_cast<ApplicantStatusMenuItem*>(entry))
                item->setMarked(!item->word().isEmpty() && item->word() == shown);
        }
    }
}

void CompanyApplicantTile::toggleMenu()
{
    if (isMenuOpen())
        hideMenu();
    else
        showMenu();
}

void CompanyApplicantTile::showMenu()
{
    if (m_busy || isMenuOpen())
        return;
    auto* content = new QWidget;
    auto* box = new QVBoxLayout(content);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(6);
    const QString shown = status();
    if (!workerId().isEmpty()) {
        auto* view = new ApplicantStatusMenuItem(QStringLiteral("View Profile"), kBlue, QString(),
                                                 AppIcon::material(QStringLiteral("person_outline")));
        connect(view, &AppClickable::clicked, this, [this] {
            hideMenu();
            openWorkerProfile();
        });
        box->addWidget(view);
    }
    const struct {
        const char* label;
        const char* word;
    } entries[] = {{"Move to Interview", "interview"}, {"Mark as Offer", "offer"}, {"Reject", "rejected"}};
    for (const auto& entry : entries) {
        const QString word = QLatin1String(entry.word);
        auto* item = new ApplicantStatusMenuItem(QLatin1String(entry.label), statusColor(word), word);
        item->setMarked(shown == word);
        connect(item, &AppClickable::clicked, this, [this, word] { updateStatus(word); });
        box->addWidget(item);
    }
    m_menu = AppPopover::open(m_more, content, {.neededBelow = kMenuNeededBelow});
    m_menu->setObjectName(QStringLiteral("applicantStatusMenu"));
    connect(m_menu, &AppPopover::closed, this, [this] {
        m_menu = nullptr;
        refresh();
    });
    refresh();
}

void CompanyApplicantTile::hideMenu()
{
    if (!m_menu)
        return;
    AppPopover* menu = m_menu;
    m_menu = nullptr;
    menu->close();
    refresh();
}

void CompanyApplicantTile::updateStatus(const QString& status)
{
    const QString word = normalizeApplicationStatus(status);
    hideMenu();
    if (m_busy)
        return;
    const QString alreadyText = QStringLiteral("Application is already marked as ")
        + normalizeApplicationStatusPresentation(word).label.toLower();
    if (this->status() == word) {
        AppToast::showInfo(this, alreadyText);
        return;
    }
    state::ProviderContainer* container = &m_container;
    const QString id = applicationId();
    // The write and its invalidations go on through the container if the tile goes meanwhile.
    m_update.run([container, id, word] { return updateCompanyApplicantStatus(*container, id, word); },
                 {.busy =
                      [this](bool busy) {
                          m_busy = busy;
                          refresh();
                      },
                  .done =
                      [this, word, alreadyText](CompanyApplicantStatusUpdateResult result) {
                          switch (result) {
                          case CompanyApplicantStatusUpdateResult::updated:
                              m_override = word;
                              AppToast::showSuccess(this, messageForApplicantStatus(word));
                              break;
                          case CompanyApplicantStatusUpdateResult::unchanged:
                              AppToast::showInfo(this, alreadyText);
                              break;
                          case CompanyApplicantStatusUpdateResult::unauthenticated:
                              AppToast::showError(this, QStringLiteral("Please sign in again to update status"));
                              break;
                          case CompanyApplicantStatusUpdateResult::invalidApplication:
                              AppToast::showError(this, QStringLiteral("This application could not be updated"));
                              break;
                          }
                      },
                  .failed =
                      [this](const std::exception_ptr& error) {
                          AppToast::showError(this, describeApplicantStatusError(error));
                      }});
}

void CompanyApplicantTile::push(const QString& location)
{
    if (router::Router* router = m_container.read(appRouterProvider))
        router->push(location);
}

void CompanyApplicantTile::openApplicantDetail()
{
    const QString id = applicationId();
    if (!id.isEmpty())
        push(buildAppLocation({QStringLiteral("company"), QStringLiteral("applicants"), id}));
}

void CompanyApplicantTile::openWorkerProfile()
{
    const QString id = workerId();
    if (!id.isEmpty())
        push(buildAppLocation({QStringLiteral("company"), QStringLiteral("workers"), id}));
}

void CompanyApplicantTile::openChat()
{
    const QString id = workerId();
    if (id.isEmpty())
        return;
    const QJsonObject applicant = m_row.value(QStringLiteral("users")).toObject();
    push(conversationLocation(id, name(), text(applicant, "avatar_url"), text(applicant, "updated_at")));
}

}  // namespace talvine
