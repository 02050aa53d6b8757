/*
 * Holds what the profile sections share: the profile, the editing and saving flags and the failure
 * message, and a rebuild that replaces the whole SettingsEditableSection with the read card or the
 * form, under an alert when a failure is set. Control runs from startEditing through the
 * onStartEditing hook into a rebuild showing the form; the form's Save calls the subclass's
 * onSave, which calls save(). save runs updateOwnProfile through an AsyncAction whose busy step
 * toggles the saving state, whose done step leaves edit mode, and whose failed step keeps the form
 * open with the message. A new profile is always stored, but field texts reload only while idle,
 * so typing in progress is never overwritten.
 */
#include "features/settings/presentation/widgets/settings_profile_section.h"

#include "core/localization/app_localizations.h"
#include "core/theme/app_spacing.h"
#include "features/settings/data/settings_profile_writes.h"
#include "features/settings/settings_log.h"
#include "shared/widgets/feedback/app_alert.h"
#include "shared/widgets/layout/layout_builders.h"
#include "shared/widgets/settings/settings_editable_section.h"
#include "shared/widgets/settings/settings_form_card.h"

#include <QEvent>
#include <QLayout>

namespace talvine {

using namespace layout;

SettingsProfileSection::SettingsProfileSection(state::ProviderContainer& container, const SettingsStyle& style,
                                               QWidget* parent)
    : QWidget(parent), m_container(container), m_style(&style)
{
    // Kept so each rebuild can append its new section to the same column.
    m_layout = layout::setColumn(this, {});
}

SettingsProfileSection::~SettingsProfileSection() = default;

SettingsEditableSection* SettingsProfileSection::section() const
{
    return m_section;
}

SettingsFormCard* SettingsProfileSection::form() const
{
    return m_form;
}

AppAlert* SettingsProfileSection::alert() const
{
    return m_alert;
}

void SettingsProfileSection::setProfile(const std::optional<QJsonObject>& profile)
{
    m_profile = profile;
    // The profile is still stored while busy, so Cancel and later rebuilds use the newest one;
    // only reloading the fields is skipped.
    if (m_editing || m_saving)
        return;
    if (profile)
        syncFromProfile(*profile);
    rebuild();
}

void SettingsProfileSection::setStyle(const SettingsStyle& style)
{
    if (&style == m_style)
        return;
    m_style = &style;
    rebuild();
}

void SettingsProfileSection::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Without a built section the subclass has not run its first rebuild yet, so there is nothing
    // to translate.
    if (event->type() == QEvent::LanguageChange && m_section)
        rebuild();
}

void SettingsProfileSection::startEditing()
{
    // A second call would run onStartEditing again and rebuild the form, losing nothing but focus;
    // it is ignored.
    if (m_editing)
        return;
    m_editing = true;
    // A failure from an earlier attempt does not show over a freshly opened form.
    m_error.reset();
    onStartEditing();
    rebuild();
}

void SettingsProfileSection::cancelEditing()
{
    // Back to what is stored, so the read card never shows edits that were not saved.
    m_editing = false;
    // While a save runs, the texts being written are left as they are.
    if (!m_saving && m_profile)
        syncFromProfile(*m_profile);
    rebuild();
}

std::optional<QString> SettingsProfileSection::errorMessage() const
{
    // Resolved at call time, so it follows a language switch after the failure.
    return m_error ? std::optional<QString>(m_error->in(AppLocalizations::of(this))) : std::nullopt;
}

void SettingsProfileSection::setErrorMessage(const std::optional<LocalizedText>& message)
{
    // An equal message does nothing, avoiding a rebuild that would recreate the form and its
    // fields.
    if (message == m_error)
        return;
    m_error = message;
    rebuild();
}

void SettingsProfileSection::setSaving(bool saving)
{
    // Only the form's state changes, with no rebuild, so the open fields keep their focus and
    // input.
    m_saving = saving;
    if (m_form)
        m_form->setSaving(saving);
}

void SettingsProfileSection::save(const UserProfileUpdate& fields)
{
    // The alert of a save before goes as this one is sent.
    setErrorMessage(std::nullopt);
    // The task captures the container and a copy of the fields, not the section.
    state::ProviderContainer* container = &m_container;
    m_saveAction.run([container, fields] { return updateOwnProfile(*container, fields); },
                     AsyncActionSteps<std::optional<QJsonObject>>{
                         .busy = [this](bool busy) { setSaving(busy); },
                         .done =
                             [this](const std::optional<QJsonObject>& stored) {
                                 m_saving = false;
                                 // Without a session nothing was written; the
                                 // form stays as it is.
                                 if (!stored)
                                     return;
                                 // Leaving edit mode only after a stored result; the rebuild then
                                 // shows the read card from m_profile.
                                 m_editing = false;
                                 rebuild();
                             },
                         .failed =
                             [this](const std::exception_ptr& error) {
                                 qCWarning(lcSettings).noquote()
                                     << "Saving the profile failed:" << errorMessageOf(error);
                                 m_saving = false;
                                 // The library's message is shown verbatim, not translated.
                                 setErrorMessage(LocalizedText::verbatim(errorMessageOf(error)));
                             }});
}

void SettingsProfileSection::rebuild()
{
    // In edit mode no read card is built at all.
    QWidget* body = m_editing ? nullptr : buildReadCard();
    SettingsFormCard* form = nullptr;
    if (m_editing) {
        form = buildEditCard();
        form->setSaving(m_saving);
        connect(form, &SettingsFormCard::cancelRequested, this, &SettingsProfileSection::cancelEditing);
        // Guarded so a second Save press during a running save does nothing.
        connect(form, &SettingsFormCard::saveRequested, this, [this] {
            if (!m_saving)
                onSave();
        });
        body = form;
    }
    AppAlert* alert = nullptr;
    if (m_error) {
        const AppLocalizations& l10n = AppLocalizations::of(this);
        alert = new AppAlert(AppAlertVariant::destructive, AppIcon::material(QStringLiteral("error_outline")),
                             l10n.updateFailed(), m_error->in(l10n));
        // The alert sits above the read card or form inside one column.
        body = column({alert, gap(AppSpacing::lg), body});
    }
    auto* section = new SettingsEditableSection(title(), m_style->primaryText, m_editing, body);
    connect(section, &SettingsEditableSection::editRequested, this, &SettingsProfileSection::startEditing);
    if (m_section) {
        m_section->hide();
        m_section->deleteLater();
    }
    m_section = section;
    // Null outside edit mode; form() and the subclasses' field lookups rely on this.
    m_form = form;
    m_alert = alert;
    m_layout->addWidget(section);
}

}  // namespace talvine
