/*
 * Builds the card for one portfolio project as a list of layout items that is handed to a medium
 * glass card: an optional clickable 16:9 picture, the title, an optional description, an
 * attachments block and an optional button for the link. Every part that opens something calls
 * openMediaUrl with a label and an address from openableAddressText, and an empty address means
 * that part cannot open. The anonymous-namespace helpers build the picture box and one attachment
 * row.
 */
#include "features/dashboard/presentation/widgets/company/portfolio_project_card.h"

#include "features/dashboard/presentation/widgets/company/company_talent_style.h"
#include "features/dashboard/presentation/widgets/company/kind_icon_tile.h"
#include "features/dashboard/presentation/widgets/company/linked_item_row.h"
#include "features/dashboard/presentation/widgets/company/media_url_opener.h"
#include "features/dashboard/presentation/widgets/company/portfolio_block_title.h"
#include "features/dashboard/presentation/widgets/company/portfolio_image.h"
#include "features/dashboard/presentation/widgets/company/worker_document_links.h"
#include "shared/widgets/button/app_button.h"
#include "shared/widgets/button/app_clickable.h"
#include "shared/widgets/glass/glass_card.h"
#include "shared/widgets/layout/layout_builders.h"
#include "shared/widgets/paint/app_text.h"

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
        // No corner radius is passed, so the project picture has square corners.
        m_image = portfolioImage(address);
        m_image->setParent(this);
        m_image->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Clickability is decided from the raw address, and the click is connected only when it is
        // openable; otherwise the box stays a plain, inert picture.
        const bool openable = openableAddress(address).has_value();
        setClickable(openable);
        if (openable)
            connect(this, &AppClickable::clicked, this, [this, open = std::move(open)] { open(this); });
    }
    bool hasHeightForWidth() const override { return true; }
    // Height follows the width at 16:9; a width of 320 gives 180.
    int heightForWidth(int width) const override { return qRound(width * 9.0 / 16.0); }
    QSize sizeHint() const override { return {320, heightForWidth(320)}; }

protected:
    void resizeEvent(QResizeEvent*) override { m_image->setGeometry(rect()); }

private:
    CachedNetworkImage* m_image;
};

QWidget* attachmentRow(const PortfolioFile& file)
{
    // An empty normalised address means the file cannot open: the row shows "Unavailable", is
    // built as not openable and uses the generic "File" kind label.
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
    using namespace layout;
    const PortfolioStyle& s = portfolioStyle();
    // The label handed to the opener falls back to "Portfolio", while the title shown on the card
    // falls back to "Project".
    const QString label = project.title.value_or(QStringLiteral("Portfolio"));
    std::vector<Item> items;
    if (project.imageUrl) {
        const QString address = openableAddressText(project.imageUrl);
        // The box gets the raw address to show the picture and decide whether it is clickable,
        // while the callback carries the normalised address.
        items.push_back(new ProjectImage(
            *project.imageUrl, [label, address](QWidget* context) { openMediaUrl(context, label, address); }));
        items.push_back(gap(s.projectGap));
    }
    auto* title = new AppText(project.title.value_or(QStringLiteral("Project")), s.projectTitle);
    title->setObjectName(QStringLiteral("projectTitle"));
    items.push_back(title);
    if (project.description) {
        items.push_back(gap(s.descriptionGap));
        items.push_back(new AppText(*project.description, s.description));
    }
    if (!project.files.isEmpty()) {
        items.push_back(gap(s.projectGap));
        // The heading counts the files; three files give "Attached files (3)".
        items.push_back(portfolioBlockTitle(QStringLiteral("Attached files (%1)").arg(project.files.size())));
        for (const PortfolioFile& file : project.files)
            items.push_back(attachmentRow(file));
    }
    if (project.link) {
        const QString address = openableAddressText(project.link);
        auto* open = new AppButton(address.isEmpty() ? QStringLiteral("Unavailable") : QStringLiteral("Open"),
                                   AppButtonVariant::outline, AppButtonSize::sm);
        open->setObjectName(QStringLiteral("projectOpenButton"));
        // With no openable link the button reads "Unavailable" and is disabled instead of being
        // left out.
        open->setEnabled(!address.isEmpty());
        // The button is both the receiver and the opener's context, so the connection lives
        // exactly as long as the button.
        QObject::connect(open, &AppButton::clicked, open,
                         [open, label, address] { openMediaUrl(open, label, address); });
        items.push_back(gap(s.projectGap));
        items.push_back(aligned(open, Qt::AlignLeft));
    }
    GlassCard* card = layout::card(GlassIntensity::medium, s.projectPadding, column(items));
    card->setObjectName(QStringLiteral("portfolioProjectCard"));
    return card;
}

}  // namespace talvine
