#include "features/dashboard/presentation/widgets/company/company_worker_profile_detail_view.h"

#include "core/theme/app_theme.h"
#include "features/dashboard/presentation/widgets/company/company_worker_portfolio.h"
#include "features/dashboard/presentation/widgets/company/portfolio_gallery_screen.h"
#include "features/dashboard/presentation/widgets/company/profile_detail_parts.h"
#include "features/dashboard/presentation/widgets/company/profile_display_values.h"
#include "features/dashboard/presentation/widgets/company/worker_document_links.h"
#include "imagecache/cached_network_image.h"
#include "shared/models/row_value_rules.h"
#include "shared/widgets/animation/animation_controller.h"
#include "shared/widgets/animation/motion_curves.h"
#include "shared/widgets/animation/motion_effect.h"
#include "shared/widgets/button/app_button.h"
#include "shared/widgets/button/app_clickable.h"
#include "shared/widgets/glass/glass_card.h"
#include "shared/widgets/layout/layout_builders.h"
#include "shared/widgets/media/document_webview_screen.h"
#include "shared/widgets/media/profile_avatar.h"
#include "shared/widgets/nav/glass_tab_bar.h"
#include "shared/widgets/paint/app_icon_view.h"
#include "shared/widgets/paint/app_text.h"
#include "shared/widgets/paint/kit_color.h"
#include "shared/widgets/paint/kit_font.h"

#include <QGridLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace talvine {

namespace {

using imagecache::CachedNetworkImage;
using namespace profiledisplay;

const QColor kBlue(0xFF2F6BFF);
const QColor kOpenGreen(0xFF0E9F6E);
constexpr int kTabSwitchMs = 260;
constexpr qreal kTabSlide = 0.06;

QString text(const QJsonObject& row, const char* key)
{
    return rowrules::stringOrNull(row.value(QLatin1String(key))).value_or(QString());
}

AppText* secondaryLine(const QString& value, int size = 12)
{
    auto* line = new AppText(value, kitFont(size), QColor());
    line->setColorFunction([](const QWidget* w) { return AppTheme::secondaryTextColorOf(w); });
    return line;
}

AppIcon kindIcon(const QString& url)
{
    if (looksLikeImageUrl(url))
        return AppIcon::material(QStringLiteral("image"));
    if (looksLikePdfUrl(url))
        return AppIcon::material(QStringLiteral("description"));
    return AppIcon::material(QStringLiteral("insert_drive_file"));
}

// Opens one linked item: a picture in the gallery (alone, titled with the label), anything else
// in the document viewer.
void openMediaUrl(QWidget* context, const QString& label, const QString& address)
{
    if (looksLikeImageUrl(address))
        PortfolioGalleryScreen::open(context, label, {address}, 0);
    else
        DocumentWebViewScreen::open(context, address, label);
}

// The address text to open when it is openable, else empty.
QString openableText(const std::optional<QString>& raw)
{
    if (!raw)
        return {};
    const std::optional<QUrl> url = openableAddress(*raw);
    return url ? url->toString() : QString();
}

// A 40 square with an icon on a tint of the brand blue.
class KindIconTile : public QWidget {
public:
    explicit KindIconTile(const AppIcon& icon, int size = 40) : m_icon(icon) { setFixedSize(size, size); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        box.addRoundedRect(QRectF(rect()), 12, 12);
        painter.fillPath(box, withAlpha(kBlue, 0.10));
        m_icon.paint(painter, QRectF(rect()), 18, kBlue);
    }

private:
    AppIcon m_icon;
};

// A row of a tab that opens something when its address is openable: the kind tile, the texts,
// and the open arrow or the blocked icon at the end.
class LinkedItemRow : public AppClickable {
public:
    LinkedItemRow(const AppIcon& icon, const QString& title, const QString& status, bool openable,
                  std::function<void(QWidget*)> open, const QString& trailingLabel = {})
    {
        using namespace layout;
        setInkRadius(12);
        setAccessibleName(title);
        setClickable(openable);
        auto* name = new AppText(title, kitFont(14, 700), QColor());
        name->setObjectName(QStringLiteral("itemTitle"));
        name->setElide(true);
        name->setColorFunction([openable](const QWidget* w) {
            return openable ? AppTheme::primaryTextColorOf(w) : AppTheme::secondaryTextColorOf(w);
        });
        auto* line = new AppText(status, kitFont(12), QColor());
        line->setObjectName(QStringLiteral("itemStatus"));
        line->setColorFunction(
            [openable](const QWidget* w) { return openable ? kOpenGreen : AppTheme::secondaryTextColorOf(w); });
        line->setVisible(!status.isEmpty());
        auto* end = new AppIconView(
            AppIcon::material(openable ? QStringLiteral("open_in_new") : QStringLiteral("block")), 18);
        end->setColorFunction([](const QWidget* w) { return AppTheme::mutedIconColorOf(w); });
        std::vector<Item> items{new KindIconTile(icon), gap(12), fill(column({name, gap(2), line}))};
        if (!trailingLabel.isEmpty()) {
            auto* kind = secondaryLine(trailingLabel);
            kind->setObjectName(QStringLiteral("itemKind"));
            items.push_back(gap(8));
            items.push_back(kind);
        }
        items.push_back(gap(8));
        items.push_back(end);
        auto* content = row(items, {.padding = QMargins(0, 6, 0, 6), .cross = Qt::AlignVCenter});
        setContent(this, content);
        content->setAttribute(Qt::WA_TransparentForMouseEvents);
        if (openable)
            connect(this, &AppClickable::clicked, this, [this, open = std::move(open)] { open(this); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        paintInteraction(painter);
    }
};

// At least 148 high: the icon on a rounded tint of the brand blue and the text under it.
QWidget* emptySectionState(const char* icon, const QString& message)
{
    using namespace layout;
    auto* tile = new KindIconTile(AppIcon::material(QLatin1String(icon)), 48);
    auto* line = new AppText(message, TextRole::secondary, Qt::AlignHCenter);
    line->setObjectName(QStringLiteral("emptySectionText"));
    QWidget* state = column({stretch(), aligned(tile, Qt::AlignHCenter), gap(12), line, stretch()});
    state->setMinimumHeight(148);
    return state;
}

QWidget* documentsTab(const QList<QJsonObject>& documents)
{
    QList<QWidget*> rows;
    if (documents.isEmpty())
        rows.append(emptySectionState("description", QStringLiteral("No uploaded documents yet")));
    for (const QJsonObject& document : documents) {
        const std::optional<QUrl> url = openableDocumentUrl(document);
        const QString address = url ? url->toString() : QString();
        auto* row = new LinkedItemRow(
            url ? kindIcon(address) : kindIcon(document.value(QStringLiteral("view_url")).toString()),
            documentLabel(document),
            url ? fileKindLabel(address) + QStringLiteral(" • Tap to open") : QStringLiteral("Unavailable"),
            url.has_value(), [document](QWidget* context) { openWorkerDocument(context, document, openMediaUrl); });
        row->setObjectName(QStringLiteral("workerDocumentRow"));
        rows.append(row);
    }
    auto* tab = new ProfileSectionCard(QStringLiteral("Documents"), rows);
    tab->setObjectName(QStringLiteral("company-worker-documents-tab"));
    return tab;
}

AppText* blockTitle(const QString& title)
{
    auto* text = new AppText(title.toUpper(), kitFont(11, 800, 0.8), QColor());
    text->setObjectName(QStringLiteral("portfolioBlockTitle"));
    text->setColorFunction([](const QWidget* w) { return AppTheme::secondaryTextColorOf(w); });
    return text;
}

// The error face of a portfolio picture: a document icon on the surface colour.
class ImageFailure : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), AppTheme::of(this).colorScheme.surface);
        AppIcon::material(QStringLiteral("description"))
            .paint(painter, QRectF(rect()), 28, AppTheme::mutedIconColorOf(this));
    }
};

// A picture covering its box, loaded only from an openable address; the failure face otherwise.
CachedNetworkImage* portfolioImage(const QString& address)
{
    auto* image = new CachedNetworkImage;
    image->setFit(CachedNetworkImage::Fit::Cover);
    image->setErrorView(new ImageFailure);
    const std::optional<QUrl> url = openableAddress(address);
    image->setSource(url ? *url : QUrl());
    return image;
}

// The "View" badge of a work photo: white text on black at 48%.
class ViewBadge : public QWidget {
public:
    ViewBadge() { setAttribute(Qt::WA_TransparentForMouseEvents); }
    QSize sizeHint() const override
    {
        return {QFontMetrics(kitFont(11, 700)).horizontalAdvance(QStringLiteral("View")) + 16, 20};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        box.addRoundedRect(QRectF(rect()), 10, 10);
        painter.fillPath(box, QColor(0, 0, 0, qRound(0.48 * 255)));
        painter.setFont(kitFont(11, 700));
        painter.setPen(Qt::white);
        painter.drawText(QRectF(rect()), Qt::AlignCenter, QStringLiteral("View"));
    }
};

// One work photo: the picture with a "View" badge; a tap opens the gallery at this photo.
class PortfolioPhotoTile : public AppClickable {
public:
    PortfolioPhotoTile(const QString& address, std::function<void(QWidget*)> open)
    {
        setObjectName(QStringLiteral("portfolioPhotoTile"));
        setInkRadius(14);
        setAccessibleName(QStringLiteral("Work photo"));
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        m_image = portfolioImage(address);
        m_image->setParent(this);
        m_image->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_badge = new ViewBadge;
        m_badge->setParent(this);
        connect(this, &AppClickable::clicked, this, [this, open = std::move(open)] { open(this); });
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return qRound(width / 1.18); }
    QSize sizeHint() const override { return {160, heightForWidth(160)}; }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        m_image->setGeometry(rect());
        const QSize badge = m_badge->sizeHint();
        m_badge->setGeometry(width() - badge.width() - 8, height() - badge.height() - 8, badge.width(), badge.height());
        m_badge->raise();
    }

private:
    CachedNetworkImage* m_image;
    ViewBadge* m_badge;
};

QWidget* photoGrid(const QStringList& photos)
{
    auto* grid = new QWidget;
    grid->setObjectName(QStringLiteral("portfolioPhotoGrid"));
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    for (int i = 0; i < photos.size(); ++i) {
        auto* tile = new PortfolioPhotoTile(photos[i], [photos, i](QWidget* context) {
            PortfolioGalleryScreen::open(context, QStringLiteral("Work Photos"), photos, i);
        });
        layout->addWidget(tile, i / 2, i % 2);
    }
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(1, 1);
    return grid;
}

// A 16:9 box over a project's picture; it opens the picture when the address is openable.
class ProjectImage : public AppClickable {
public:
    ProjectImage(const QString& address, std::function<void(QWidget*)> open)
    {
        setObjectName(QStringLiteral("projectImage"));
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        m_image = portfolioImage(address);
        m_image->setParent(this);
        m_image->setAttribute(Qt::WA_TransparentForMouseEvents);
        const bool openable = openableAddress(address).has_value();
        setClickable(openable);
        if (openable)
            connect(this, &AppClickable::clicked, this, [this, open = std::move(open)] { open(this); });
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return qRound(width * 9.0 / 16.0); }
    QSize sizeHint() const override { return {320, heightForWidth(320)}; }

protected:
    void resizeEvent(QResizeEvent*) override { m_image->setGeometry(rect()); }

private:
    CachedNetworkImage* m_image;
};

QWidget* attachmentRow(const PortfolioFile& file)
{
    const QString address = openableText(file.url);
    const bool openable = !address.isEmpty();
    auto* row = new LinkedItemRow(
        kindIcon(file.url), file.name, openable ? QString() : QStringLiteral("Unavailable"), openable,
        [address, name = file.name](QWidget* context) { openMediaUrl(context, name, address); },
        openable ? fileKindLabel(file.url) : QStringLiteral("File"));
    row->setObjectName(QStringLiteral("portfolioAttachmentRow"));
    return row;
}

QWidget* projectCard(const PortfolioProject& project)
{
    using namespace layout;
    const QString label = project.title.value_or(QStringLiteral("Portfolio"));
    auto* card = new GlassCard(GlassIntensity::medium, QMargins(12, 12, 12, 12));
    card->setObjectName(QStringLiteral("portfolioProjectCard"));
    auto* box = new QVBoxLayout;
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    card->contentLayout()->addLayout(box);
    if (project.imageUrl) {
        const QString address = openableText(project.imageUrl);
        box->addWidget(new ProjectImage(*project.imageUrl,
                                        [label, address](QWidget* context) { openMediaUrl(context, label, address); }));
        box->addSpacing(10);
    }
    auto* title = new AppText(project.title.value_or(QStringLiteral("Project")), kitFont(15, 700), QColor());
    title->setObjectName(QStringLiteral("projectTitle"));
    title->setColorFunction([](const QWidget* w) { return AppTheme::primaryTextColorOf(w); });
    box->addWidget(title);
    if (project.description) {
        box->addSpacing(4);
        auto* description = new AppText(*project.description, TextRole::body);
        box->addWidget(description);
    }
    if (!project.files.isEmpty()) {
        box->addSpacing(10);
        box->addWidget(blockTitle(QStringLiteral("Attached files (%1)").arg(project.files.size())));
        for (const PortfolioFile& file : project.files)
            box->addWidget(attachmentRow(file));
    }
    if (project.link) {
        const QString address = openableText(project.link);
        auto* open = new AppButton(address.isEmpty() ? QStringLiteral("Unavailable") : QStringLiteral("Open"),
                                   AppButtonVariant::outline, AppButtonSize::sm);
        open->setObjectName(QStringLiteral("projectOpenButton"));
        open->setEnabled(!address.isEmpty());
        QObject::connect(open, &AppButton::clicked, open,
                         [open, label, address] { openMediaUrl(open, label, address); });
        box->addSpacing(10);
        box->addWidget(open, 0, Qt::AlignLeft);
    }
    return card;
}

QWidget* portfolioTab(const std::optional<QString>& about, const QStringList& links, const QStringList& photos,
                      const QList<PortfolioProject>& projects)
{
    using namespace layout;
    QList<QWidget*> blocks;
    auto addBlock = [&blocks](const QString& title, QWidget* body) {
        if (!blocks.isEmpty())
            blocks.append(column({gap(16)}));
        blocks.append(blockTitle(title));
        blocks.append(column({gap(8)}));
        blocks.append(body);
    };
    if (about) {
        auto* text = new AppText(*about, TextRole::body);
        text->setObjectName(QStringLiteral("company-worker-profile-about"));
        addBlock(QStringLiteral("About"), text);
    }
    if (!photos.isEmpty())
        addBlock(QStringLiteral("Work Photos"), photoGrid(photos));
    if (!projects.isEmpty()) {
        auto* list = new QWidget;
        auto* box = new QVBoxLayout(list);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(10);
        for (const PortfolioProject& project : projects)
            box->addWidget(projectCard(project));
        addBlock(QStringLiteral("Case Studies / Projects"), list);
    }
    if (!links.isEmpty()) {
        auto* list = new QWidget;
        auto* box = new QVBoxLayout(list);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(0);
        for (const QString& link : links) {
            const QString address = openableText(link);
            auto* row = new LinkedItemRow(
                AppIcon::material(QStringLiteral("link")), link,
                address.isEmpty() ? QStringLiteral("Unavailable") : QString(), !address.isEmpty(),
                [address](QWidget* context) { openMediaUrl(context, QStringLiteral("Portfolio"), address); });
            row->setObjectName(QStringLiteral("portfolioLinkRow"));
            box->addWidget(row);
        }
        addBlock(QStringLiteral("Links"), list);
    }
    if (blocks.isEmpty())
        blocks.append(emptySectionState("insert_drive_file", QStringLiteral("No portfolio content yet")));
    auto* tab = new ProfileSectionCard(QStringLiteral("Portfolio"), blocks);
    tab->setObjectName(QStringLiteral("company-worker-portfolio-tab"));
    return tab;
}

// Holds a tab's content under the effect that fades and slides it.
class TabContentHolder : public QWidget {
public:
    explicit TabContentHolder(QWidget* content) : m_content(content), m_effect(new MotionEffect(this))
    {
        layout::setContent(this, content);
        setGraphicsEffect(m_effect);
    }
    QWidget* content() const { return m_content; }
    void setOpacity(qreal opacity) { m_effect->setMotion(opacity, 0, 1); }

private:
    QWidget* m_content;
    MotionEffect* m_effect;
};

}  // namespace

// The selected tab's content. A switch runs 260 ms on an ease-out cubic curve: the new content
// fades in while it slides 6% of its width into place (the documents from the left, the
// portfolio from the right); the old one does the same backwards.
class WorkerProfileTabSwitcher : public QWidget {
public:
    WorkerProfileTabSwitcher(QWidget* documents, QWidget* portfolio, int index)
        : m_holders{new TabContentHolder(documents), new TabContentHolder(portfolio)},
          m_current(index),
          m_motion(new AnimationController(this))
    {
        setObjectName(QStringLiteral("workerProfileTabs"));
        for (TabContentHolder* holder : m_holders)
            holder->setParent(this);
        m_motion->setDuration(kTabSwitchMs);
        m_motion->setValue(1);
        connect(m_motion, &AnimationController::valueChanged, this, [this] { place(); });
        connect(m_motion, &AnimationController::completed, this, [this] {
            m_leaving = -1;
            place();
            updateGeometry();
        });
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        place();
    }

    QWidget* content(int index) const { return m_holders[index]->content(); }
    int currentIndex() const { return m_current; }

    void setCurrentIndex(int index)
    {
        if (index == m_current || index < 0 || index > 1)
            return;
        m_leaving = m_current;
        m_current = index;
        m_motion->setValue(0);
        m_motion->forward();
        place();
        updateGeometry();
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        int height = holderHeight(m_current, width);
        if (m_leaving >= 0)
            height = std::max(height, holderHeight(m_leaving, width));
        return height;
    }
    QSize sizeHint() const override
    {
        const QSize hint = m_holders[m_current]->sizeHint();
        return {hint.width(), heightForWidth(hint.width())};
    }
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    void resizeEvent(QResizeEvent*) override { place(); }

private:
    int holderHeight(int index, int width) const
    {
        const QWidget* holder = m_holders[index];
        return holder->hasHeightForWidth() ? holder->heightForWidth(width) : holder->sizeHint().height();
    }

    // Places a content at its progress: 1 in place and opaque, 0 away by the slide and clear.
    void placeAt(int index, qreal progress)
    {
        const qreal direction = index == 0 ? -1.0 : 1.0;
        const int dx = qRound(direction * kTabSlide * width() * (1 - progress));
        m_holders[index]->setGeometry(dx, 0, width(), holderHeight(index, width()));
        m_holders[index]->setOpacity(progress);
        m_holders[index]->show();
    }

    void place()
    {
        const qreal t = MotionCurves::easeOutCubic().valueForProgress(m_motion->value());
        for (int i = 0; i < 2; ++i) {
            if (i == m_current)
                placeAt(i, t);
            else if (i == m_leaving)
                placeAt(i, 1 - t);
            else
                m_holders[i]->hide();
        }
    }

    TabContentHolder* m_holders[2];
    int m_current;
    int m_leaving = -1;
    AnimationController* m_motion;
};

CompanyWorkerProfileDetailView::CompanyWorkerProfileDetailView(const QJsonObject& profile,
                                                               const QList<QJsonObject>& documents,
                                                               std::function<void()> onMessage, QWidget* parent)
    : QWidget(parent), m_profile(profile), m_documents(documents), m_onMessage(std::move(onMessage))
{
    setObjectName(QStringLiteral("CompanyWorkerProfileDetailView"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

void CompanyWorkerProfileDetailView::setData(const QJsonObject& profile, const QList<QJsonObject>& documents)
{
    m_profile = profile;
    m_documents = documents;
    rebuild();
}

QWidget* CompanyWorkerProfileDetailView::documentsTab() const
{
    return m_switcher ? m_switcher->content(0) : nullptr;
}

QWidget* CompanyWorkerProfileDetailView::portfolioTab() const
{
    return m_switcher ? m_switcher->content(1) : nullptr;
}

void CompanyWorkerProfileDetailView::selectTab(int index)
{
    if (index < 0 || index > 1)
        return;
    m_selectedTab = index;
    m_tabs->setSelectedIndex(index);
    m_switcher->setCurrentIndex(index);
}

QString CompanyWorkerProfileDetailView::displayGender(const QJsonValue& value)
{
    const QString gender = rowrules::textForm(value).value_or(QString()).trimmed();
    if (gender.isEmpty())
        return QStringLiteral("-");
    if (gender.compare(QLatin1String("male"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Male");
    if (gender.compare(QLatin1String("female"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Female");
    return gender;
}

QStringList CompanyWorkerProfileDetailView::summaryChips(const QJsonObject& profile)
{
    QStringList candidates;
    const QString gender = displayGender(profile.value(QStringLiteral("gender")));
    if (gender != QLatin1String("-"))
        candidates.append(gender);
    candidates.append(text(profile, "availability"));
    candidates.append(text(profile, "experience_level"));
    candidates.append(splitDisplayValues(profile.value(QStringLiteral("employment_type"))).mid(0, 2));
    QStringList chips;
    for (const QString& candidate : candidates) {
        const QString chip = candidate.trimmed();
        if (!chip.isEmpty() && !chips.contains(chip))
            chips.append(chip);
    }
    return chips;
}

void CompanyWorkerProfileDetailView::rebuild()
{
    using namespace layout;
    const QJsonObject& p = m_profile;
    QString name = text(p, "full_name");
    if (name.isEmpty())
        name = QStringLiteral("Profile");
    const QString profession = text(p, "profession");
    const std::optional<QJsonObject> folio = portfolio::read(p);
    const std::optional<QString> headline = portfolio::headline(folio);
    const QString place = joinNonEmpty({p.value(QStringLiteral("city")), p.value(QStringLiteral("country"))});
    const auto list = [&p](const char* key, const char* fallback = nullptr) {
        QJsonValue value = p.value(QLatin1String(key));
        if ((value.isNull() || value.isUndefined()) && fallback)
            value = p.value(QLatin1String(fallback));
        return splitDisplayValues(value);
    };

    // Header card.
    auto* avatar = new ProfileAvatar(72);
    avatar->setProfile(name, text(p, "avatar_url"), text(p, "updated_at"));
    auto* nameText = new AppText(name, kitFont(22, 800), QColor());
    nameText->setObjectName(QStringLiteral("workerName"));
    nameText->setColorFunction([](const QWidget* w) { return AppTheme::primaryTextColorOf(w); });
    std::vector<Item> identity{nameText};
    if (!profession.isEmpty()) {
        auto* line = new AppText(profession, kitFont(14, 600), QColor());
        line->setObjectName(QStringLiteral("workerProfession"));
        line->setColorFunction([](const QWidget* w) { return AppTheme::secondaryTextColorOf(w); });
        identity.push_back(gap(4));
        identity.push_back(line);
    }
    if (headline) {
        auto* line = new AppText(*headline, TextRole::secondary);
        line->setObjectName(QStringLiteral("workerHeadline"));
        line->setMaxLines(3);
        identity.push_back(gap(4));
        identity.push_back(line);
    }
    if (!place.isEmpty()) {
        auto* pin = new AppIconView(AppIcon::material(QStringLiteral("place")), 14);
        pin->setColorFunction([](const QWidget* w) { return AppTheme::mutedIconColorOf(w); });
        auto* line = secondaryLine(place, 13);
        line->setObjectName(QStringLiteral("workerPlace"));
        identity.push_back(gap(6));
        identity.push_back(row({pin, gap(4), fill(line)}, {.cross = Qt::AlignVCenter}));
    }
    std::vector<Item> headerItems{row({aligned(avatar, Qt::AlignTop), gap(16), fill(column(identity))})};
    const QStringList chips = summaryChips(p);
    if (!chips.isEmpty()) {
        auto* pills = wrap(8, 8, {});
        pills->setObjectName(QStringLiteral("workerSummaryPills"));
        for (const QString& chip : chips)
            pills->layout()->addWidget(new ProfileChip(chip, ProfileChip::Shape::pill));
        headerItems.push_back(gap(14));
        headerItems.push_back(pills);
    }
    m_message = new AppButton(QStringLiteral("Message"), AppButtonVariant::primary, AppButtonSize::md);
    m_message->setObjectName(QStringLiteral("company-worker-profile-message"));
    m_message->setAppIcon(AppIcon::material(QStringLiteral("chat_bubble_outline")));
    m_message->setExpand(true);
    connect(m_message, &AppButton::clicked, this, [this] {
        if (m_onMessage)
            m_onMessage();
    });
    headerItems.push_back(gap(16));
    headerItems.push_back(m_message);
    GlassCard* header = card(GlassIntensity::strong, QMargins(16, 16, 16, 16), column(headerItems));
    header->setObjectName(QStringLiteral("workerHeaderCard"));

    const ProfileChip::Shape pill = ProfileChip::Shape::pill;
    auto* work = new ProfileSectionCard(
        QStringLiteral("Experience & Work"),
        {new ProfileInfoRow(QStringLiteral("Experience"), textOrDash(p, "experience_level")),
         new ProfileInfoRow(QStringLiteral("Availability"), textOrDash(p, "availability")),
         new ProfileInfoRow(QStringLiteral("Location Preference"), textOrDash(p, "location_pref")),
         new ProfileInfoRow(QStringLiteral("Work Authorization"), textOrDash(p, "work_auth_status")),
         new ProfileInfoRow(QStringLiteral("Expected Salary"), salaryLabel(p.value(QStringLiteral("expected_salary")))),
         new ProfileChipRow(QStringLiteral("Employment"), list("employment_type"), pill)});
    auto* extras = new ProfileSectionCard(
        QStringLiteral("Skills & Extras"),
        {new ProfileInfoRow(QStringLiteral("Email"), textOrDash(p, "email")),
         new ProfileInfoRow(QStringLiteral("Phone"), textOrDash(p, "phone")),
         new ProfileInfoRow(QStringLiteral("Gender"), displayGender(p.value(QStringLiteral("gender")))),
         new ProfileChipRow(QStringLiteral("Skills"), list("skills"), pill),
         new ProfileChipRow(QStringLiteral("Languages"), list("languages"), pill),
         new ProfileChipRow(QStringLiteral("Qualities"), list("qualities", "personal_qualities"), pill),
         new ProfileChipRow(QStringLiteral("Flexibility"), list("flexibility"), pill),
         new ProfileChipRow(QStringLiteral("Driving Licenses"), list("driving_licenses", "driving_license"), pill)});

    m_tabs = new GlassTabBar({QStringLiteral("Documents"), QStringLiteral("Portfolio")}, m_selectedTab);
    m_switcher
        = new WorkerProfileTabSwitcher(talvine::documentsTab(m_documents),
                                       talvine::portfolioTab(portfolio::about(folio), portfolio::links(folio),
                                                             portfolio::workPhotos(folio), portfolio::projects(folio)),
                                       m_selectedTab);
    connect(m_tabs, &GlassTabBar::selected, this, &CompanyWorkerProfileDetailView::selectTab);

    QScrollArea* scroll = scrollColumn({header, gap(12), work, gap(12), extras, gap(16), m_tabs, gap(12), m_switcher},
                                       QMargins(16, 8, 16, 32));
    if (m_scroll) {
        layout()->removeWidget(m_scroll);
        m_scroll->hide();
        m_scroll->deleteLater();
    }
    m_scroll = scroll;
    layout()->addWidget(m_scroll);
    m_scroll->show();
}

}  // namespace talvine
