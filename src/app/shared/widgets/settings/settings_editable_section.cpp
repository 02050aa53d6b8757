/*
 * Stacks a title row (title and "Edit" link) above one content widget in a column. The link shows
 * only while not editing. setContent swaps the content, deleting the previous one.
 */
#include "shared/widgets/settings/settings_editable_section.h"

#include "core/theme/app_spacing.h"
#include "shared/widgets/layout/layout_builders.h"
#include "shared/widgets/paint/app_text.h"
#include "shared/widgets/paint/kit_font.h"
#include "shared/widgets/settings/settings_row_parts.h"

#include <QBoxLayout>

namespace talvine {

using namespace layout;

SettingsEditableSection::SettingsEditableSection(const QString& title, const QColor& titleColor, bool editing,
                                                 QWidget* content, QWidget* parent)
    : QWidget(parent),
      m_editing(editing),
      m_title(new AppText(title, kitFont(15, 600), titleColor)),
      m_edit(new SettingsLinkText(QStringLiteral("Edit"), kitFont(14, 600), QColor::fromRgb(0xFF2F6BFF)))
{
    // The layout is kept so setContent can append content below the gap.
    m_layout = setColumn(this, {row({fill(m_title), aligned(m_edit, Qt::AlignVCenter)}), gap(AppSpacing::md)});
    connect(m_edit, &QAbstractButton::clicked, this, [this] {
        // A click that reaches here while editing emits nothing.
        if (!m_editing)
            emit editRequested();
    });
    m_edit->setVisible(!editing);
    setContent(content);
}

QWidget* SettingsEditableSection::editLink() const
{
    return m_edit;
}

void SettingsEditableSection::setEditing(bool editing)
{
    m_editing = editing;
    m_edit->setVisible(!editing);
}

void SettingsEditableSection::setContent(QWidget* content)
{
    // Without this, passing the current content would delete it.
    if (m_content == content)
        return;
    if (m_content) {
        // deleteLater waits for the event loop, so hiding makes the old content vanish at once.
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = content;
    if (content)
        m_layout->addWidget(content);
}

}  // namespace talvine
