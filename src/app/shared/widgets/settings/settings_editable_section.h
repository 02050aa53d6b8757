#pragma once

// A settings section with a title and, while not editing, an "Edit" link; below it the section's
// content (its read card, or its form while editing).
//
//   auto* section = new SettingsEditableSection(l10n.profile(), titleColour, /*editing=*/false, readCard);
//   connect(section, &SettingsEditableSection::editRequested, this, &Screen::startEditing);
//   section->setEditing(true);     // the link goes, so the section cannot be entered twice
//   section->setContent(form);     // replaces (and deletes) the previous content

#include <QColor>
#include <QPointer>
#include <QWidget>

class QBoxLayout;

namespace talvine {

class AppText;
class SettingsLinkText;

class SettingsEditableSection : public QWidget {
    Q_OBJECT
public:
    SettingsEditableSection(const QString& title, const QColor& titleColor, bool editing, QWidget* content,
                            QWidget* parent = nullptr);

    bool isEditing() const { return m_editing; }
    void setEditing(bool editing);
    QWidget* content() const { return m_content; }
    void setContent(QWidget* content);
    // The "Edit" link (hidden while editing).
    QWidget* editLink() const;

signals:
    void editRequested();

private:
    bool m_editing;
    AppText* m_title;
    SettingsLinkText* m_edit;
    QPointer<QWidget> m_content;
    QBoxLayout* m_layout;
};

}  // namespace talvine
