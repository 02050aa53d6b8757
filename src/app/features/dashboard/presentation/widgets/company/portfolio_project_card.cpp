#include "features/dashboard/presentation/widgets/company/portfolio_project_card.h"

#include "core/theme/app_theme.h"
#include "features/dashboard/presentation/widgets/company/kind_icon_tile.h"
#include "features/dashboard/presentation/widgets/company/linked_item_row.h"
#include "features/dashboard/presentation/widgets/company/media_url_opener.h"
#include "features/dashboard/presentation/widgets/company/portfolio_block_title.h"
#include "features/dashboard/presentation/widgets/company/portfolio_image.h"
#include "features/dashboard/presentation/widgets/company/worker_document_links.h"
#include "shared/widgets/button/app_button.h"
#include "shared/widgets/button/app_clickable.h"
#include "shared/widgets/glass/glass_card.h"
#include "shared/widgets/paint/app_text.h"
#include "shared/widgets/paint/kit_font.h"

#include <QVBoxLayout>

namespace talvine {

namespace {

using imagecache::CachedNetworkImage;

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
    const QString address = openableAddressText(file.url);
    const bool openable = !address.isEmpty();
    auto* row = new LinkedItemRow(
        kindIconOf(file.url), file.name, openable ? QString() : QStringLiteral("Unavailable"), openable,
        [address, name = file.name](QWidget* context) { openMediaUrl(context, name, address); },
        openable ? fileKindLabel(file.url) : QStringLiteral("File"));
    row->setObjectName(QStringLiteral("portfolioAttachmentRow"));
    return row;
}

}  // namespace

QWidget* portfolioProjectCard(const PortfolioProject& project)
{
    const QString label = project.title.value_or(QStringLiteral("Portfolio"));
    auto* card = new GlassCard(GlassIntensity::medium, QMargins(12, 12, 12, 12));
    card->setObjectName(QStringLiteral("portfolioProjectCard"));
    auto* box = new QVBoxLayout;
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    card->contentLayout()->addLayout(box);
    if (project.imageUrl) {
        const QString address = openableAddressText(project.imageUrl);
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
        box->addWidget(portfolioBlockTitle(QStringLiteral("Attached files (%1)").arg(project.files.size())));
        for (const PortfolioFile& file : project.files)
            box->addWidget(attachmentRow(file));
    }
    if (project.link) {
        const QString address = openableAddressText(project.link);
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

}  // namespace talvine
