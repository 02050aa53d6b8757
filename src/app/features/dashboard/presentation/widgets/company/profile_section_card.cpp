/*
 * Builds a titled profile section: the title over a column of the given rows, inside a medium
 * glass card with the style's padding and gap.
 */
#include "features/dashboard/presentation/widgets/company/profile_section_card.h"

#include "features/dashboard/presentation/widgets/company/company_talent_style.h"
#include "shared/widgets/glass/glass_card.h"
#include "shared/widgets/layout/layout_builders.h"
#include "shared/widgets/paint/app_text.h"

namespace talvine {

ProfileSectionCard::ProfileSectionCard(const QString& title, const QList<QWidget*>& rows, QWidget* parent)
    : QWidget(parent)
{
    using namespace layout;
    const ProfileSectionStyle& s = profileSectionStyle();
    m_title = new AppText(title, s.title);
    // The rows become layout items in the same order, so they appear in the order they were
    // passed.
    const std::vector<Item> body(rows.cbegin(), rows.cend());
    setContent(this, card(GlassIntensity::medium, s.cardPadding, column({m_title, gap(s.titleGap), column(body)})));
}

QString ProfileSectionCard::title() const
{
    return m_title->text();
}

}  // namespace talvine
