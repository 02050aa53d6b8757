#include "shared/widgets/settings/settings_editable_section.h"

#include "shared/widgets/paint/app_text.h"
#include "shared/widgets/paint/kit_font.h"
#include "shared/widgets/settings/settings_row_parts.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace talvine {

SettingsEditableSection::SettingsEditableSection(const QString& title, const QColor& titleColor, bool editing,
                                                 QWidget* content, QWidget* parent)
    : QWidget(parent), m_editing(editing), m_title(new AppText(title, kitFont(15, 600), titleColor)),
      m_edit(new SettingsLinkText(QStringLiteral("Edit"), kitFont(14, 600), QColor::fromRgb(0xFF2F6BFF))),
      m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(0);
    header->addWidget(m_title, 1);
    header->addWidget(m_edit, 0, Qt::AlignVCenter);
    m_layout->addLayout(header);
    m_layout->addSpacing(8);
    connect(m_edit, &QAbstractButton::clicked, this, [this] {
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
    if (m_content == content)
        return;
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = content;
    if (content)
        m_layout->addWidget(content);
}

}  // namespace talvine
