/*
 * Builds one labelled row of a profile section: one ProfileChip per item in a wrapping layout,
 * beside a label made by ProfileInfoRow::newLabel so chip rows and info rows share one label
 * column.
 */
#include "features/dashboard/presentation/widgets/company/profile_chip_row.h"

#include "features/dashboard/presentation/widgets/company/company_talent_style.h"
#include "features/dashboard/presentation/widgets/company/profile_info_row.h"
#include "shared/widgets/layout/layout_builders.h"
#include "shared/widgets/paint/app_text.h"

#include <QLayout>

namespace talvine {

ProfileChipRow::ProfileChipRow(const QString& label, const QStringList& items, ProfileChip::Shape shape,
                               QWidget* parent)
    : QWidget(parent), m_label(label), m_items(items)
{
    using namespace layout;
    // With no items the widget just holds an info row showing "-", so an empty list reads like any
    // missing value; the return skips the chip layout.
    if (items.isEmpty()) {
        setContent(this, new ProfileInfoRow(label, QStringLiteral("-")));
        return;
    }
    const ProfileSectionStyle& s = profileSectionStyle();
    auto* chips = wrap(s.chipSpacing, s.chipSpacing, {});
    for (const QString& item : items)
        chips->layout()->addWidget(new ProfileChip(item, shape));
    // The label is top-aligned so it stays beside the first line when the chips wrap onto several
    // lines.
    setRow(this, {aligned(ProfileInfoRow::newLabel(label), Qt::AlignTop), fill(chips)}, {.padding = s.rowPadding});
}

}  // namespace talvine
