/*
 * Builds the label and value row from the shared profile section style; newLabel is static so a
 * chip row can make the same fixed-width label for its own row.
 */
#include "features/dashboard/presentation/widgets/company/profile_info_row.h"

#include "features/dashboard/presentation/widgets/company/company_talent_style.h"
#include "shared/widgets/layout/layout_builders.h"
#include "shared/widgets/paint/app_text.h"

namespace talvine {

AppText* ProfileInfoRow::newLabel(const QString& label)
{
    const ProfileSectionStyle& s = profileSectionStyle();
    auto* text = new AppText(label, s.label);
    // The fixed width lines up the values of every row in one column.
    text->setFixedWidth(s.labelWidth);
    return text;
}

ProfileInfoRow::ProfileInfoRow(const QString& label, const QString& value, QWidget* parent) : QWidget(parent)
{
    using namespace layout;
    const ProfileSectionStyle& s = profileSectionStyle();
    m_label = newLabel(label);
    m_value = new AppText(value, s.value);
    // The label is top-aligned so a value that wraps onto several lines keeps the label beside its
    // first line.
    setRow(this, {aligned(m_label, Qt::AlignTop), fill(m_value)}, {.padding = s.rowPadding});
}

QString ProfileInfoRow::label() const
{
    return m_label->text();
}

QString ProfileInfoRow::value() const
{
    return m_value->text();
}

}  // namespace talvine
