/*
 * Runs the company part of settings on top of SettingsProfileSection: six field texts in m_texts,
 * in Field order, the hiring flag and the stored contact person, all refreshed from the profile
 * and passed to the read and edit cards. The read card's switch is written at once through
 * SettingsSwitchWrite, and m_hiringPending stops a profile refresh from undoing that value while
 * the write runs; in the form the switch only sets m_activelyHiring, which Save writes. Saving
 * needs a non-blank registration document address and a session.
 */
#include "features/settings/presentation/widgets/settings_company_role_section.h"

#include "core/di/supabase_client_provider.h"
#include "core/localization/app_localizations.h"
#include "features/settings/data/settings_profile_writes.h"
#include "features/settings/presentation/widgets/company_visa_guidance_sheet.h"
#include "features/settings/presentation/widgets/settings_company_role_edit_card.h"
#include "features/settings/presentation/widgets/settings_company_role_read_card.h"
#include "shared/models/row_value_rules.h"
#include "shared/widgets/form/app_text_field.h"
#include "shared/widgets/settings/settings_toggle_row.h"
#include "state/provider_container.h"
#include "supabase/supabase_client.h"

namespace talvine {

using Field = SettingsCompanyRoleEditCard::Field;

namespace {

// The profile keys of the six fields, in Field order.
constexpr const char* kKeys[]
    = {"company_type", "industry", "website", "description", "contact_person", "registration_doc_url"};

// The members of a stored contact person that its display text shows, in order.
constexpr const char* kContactShown[] = {"name", "email", "phone"};

// True only while the client's auth reports a current user.
bool hasSession(state::ProviderContainer& container)
{
    return container.read(supabaseClientProvider)->auth().currentUser().has_value();
}

}  // namespace

// A non-object is shown as its text form, or empty; an object shows its non-blank name, email and
// phone, trimmed and joined by a bullet, for example name "A", email "" and phone "5" give "A •
// 5".
QString SettingsCompanyRoleSection::contactPersonLabel(const QJsonValue& stored)
{
    if (!stored.isObject())
        return rowrules::textForm(stored).value_or(QString());
    const QJsonObject person = stored.toObject();
    QStringList parts;
    for (const char* key : kContactShown) {
        const QString part = rowrules::textForm(person.value(QLatin1String(key))).value_or(QString()).trimmed();
        if (!part.isEmpty())
            parts.append(part);
    }
    return parts.join(QStringLiteral(" \u2022 "));
}

QJsonValue SettingsCompanyRoleSection::contactPersonToStore(const QJsonValue& stored, const QString& fieldText)
{
    const QString text = fieldText.trimmed();
    // Text equal to the current label keeps the stored object as it is, including any members
    // other than name, email and phone.
    if (stored.isObject() && text == contactPersonLabel(stored))
        return stored;
    // Otherwise name, email and phone are removed, other members are kept and the text becomes the
    // name; for example name "A", email "e" and role "r" with text "B" give role "r" and name "B".
    QJsonObject person = stored.isObject() ? stored.toObject() : QJsonObject();
    for (const char* key : kContactShown)
        person.remove(QLatin1String(key));
    if (!text.isEmpty())
        person.insert(QStringLiteral("name"), text);
    // With no text and no other members the contact is stored as null.
    return person.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(person);
}

SettingsCompanyRoleSection::SettingsCompanyRoleSection(state::ProviderContainer& container, const SettingsStyle& style,
                                                       QWidget* parent)
    : SettingsProfileSection(container, style, parent)
{
    setObjectName(QStringLiteral("SettingsCompanyRoleSection"));
    // Six empty texts so that indexing by Field works before the first profile sync.
    for (int i = 0; i < 6; ++i)
        m_texts.append(QString());
    state::ProviderContainer* store = &container;
    // The write stores only the hiring flag; the second callback handles a failed write.
    m_hiringWrite = std::make_unique<SettingsSwitchWrite>(
        this,
        [store](bool value) {
            const UserProfileUpdate field{.activelyHiring = value};
            return writeOwnProfile(*store, field);
        },
        [this](bool value, const std::exception_ptr&) {
            // A failed write clears the pending flag and turns the value back to the opposite of
            // the one requested.
            m_hiringPending = false;
            m_activelyHiring = !value;
            // The alert may show already, and then nothing is built again.
            if (m_readCard)
                m_readCard->activelyHiringRow()->setValue(m_activelyHiring);
            setErrorMessage(LocalizedText::key("could_not_update_hiring"));
        });
    rebuild();
}

std::optional<QString> SettingsCompanyRoleSection::registrationDocError() const
{
    // The error exists only while the flag is set and is translated on every call.
    if (!m_registrationDocMissing)
        return std::nullopt;
    return AppLocalizations::of(this).registrationDocRequired();
}

SettingsCompanyRoleEditCard* SettingsCompanyRoleSection::editCard() const
{
    // Null when the current form is not a company edit card, for example while nothing is being
    // edited.
    return qobject_cast<SettingsCompanyRoleEditCard*>(form());
}

QString SettingsCompanyRoleSection::title() const
{
    return AppLocalizations::of(this).companyDetails();
}

QWidget* SettingsCompanyRoleSection::buildReadCard()
{
    // The contact person is passed trimmed; the registration address is passed as it is, and the
    // card trims it for its check.
    auto* card = new SettingsCompanyRoleReadCard(
        {profile(), m_texts[Field::contactPerson].trimmed(), m_texts[Field::registrationDocUrl], m_activelyHiring},
        style());
    connect(card, &SettingsCompanyRoleReadCard::activelyHiringChangeRequested, this,
            &SettingsCompanyRoleSection::toggleActivelyHiring);
    connect(card, &SettingsCompanyRoleReadCard::visaInformationRequested, this,
            [this] { showCompanyVisaGuidanceSheet(this); });
    // Kept so a hiring toggle or a failed write can update the row; every build replaces it.
    m_readCard = card;
    return card;
}

SettingsFormCard* SettingsCompanyRoleSection::buildEditCard()
{
    auto* card = new SettingsCompanyRoleEditCard(m_texts, m_activelyHiring, registrationDocError(), isSaving());
    // Edits land in m_texts by index; typing in the registration field clears the missing-document
    // error at once.
    connect(card, &SettingsCompanyRoleEditCard::fieldChanged, this, [this, card](int index, const QString& text) {
        m_texts[index] = text;
        if (index == Field::registrationDocUrl && m_registrationDocMissing) {
            m_registrationDocMissing = false;
            card->field(Field::registrationDocUrl)->setErrorText(std::nullopt);
        }
    });
    // In the form the switch is only a value; Save writes it.
    connect(card, &SettingsCompanyRoleEditCard::activelyHiringChanged, this,
            [this](bool value) { m_activelyHiring = value; });
    return card;
}

void SettingsCompanyRoleSection::syncFromProfile(const QJsonObject& profile)
{
    // While a hiring write is pending and the stored value disagrees, the local value is kept; for
    // example, after switching to on, a refresh still saying off is ignored, and a later one
    // saying on clears the pending flag.
    const bool stored = rowrules::isTrue(profile.value(QStringLiteral("actively_hiring")));
    if (!(m_hiringPending && stored != m_activelyHiring)) {
        m_hiringPending = false;
        m_activelyHiring = stored;
    }
    for (int i = 0; i < 6; ++i) {
        // The contact person is skipped because it may be an object; it is stored and labelled
        // below.
        if (i == Field::contactPerson)
            continue;
        const QJsonValue value = profile.value(QLatin1String(kKeys[i]));
        // Any non-string value, such as null or a number, becomes empty text.
        m_texts[i] = value.isString() ? value.toString() : QString();
    }
    m_storedContact = profile.value(QStringLiteral("contact_person"));
    m_texts[Field::contactPerson] = contactPersonLabel(m_storedContact);
}

void SettingsCompanyRoleSection::onStartEditing()
{
    // Starting an edit clears any earlier missing-document error.
    m_registrationDocMissing = false;
}

void SettingsCompanyRoleSection::onSave()
{
    // The address is checked trimmed; a blank one sets the flag, shows the error on the open form
    // and stops the save.
    const QString registration = m_texts[Field::registrationDocUrl].trimmed();
    if (registration.isEmpty()) {
        m_registrationDocMissing = true;
        if (SettingsCompanyRoleEditCard* card = editCard())
            card->field(Field::registrationDocUrl)->setErrorText(registrationDocError());
        return;
    }
    // Without a session the save returns without writing and without a message.
    if (!hasSession(container()))
        return;
    m_registrationDocMissing = false;
    // An object is saved as the contact; any other result, which is null, clears the stored
    // contact.
    const QJsonValue contact = contactPersonToStore(m_storedContact, m_texts[Field::contactPerson]);
    // The registration address is saved trimmed; the other texts are saved as typed.
    save({.industry = m_texts[Field::industry],
          .website = m_texts[Field::website],
          .description = m_texts[Field::description],
          .companyType = m_texts[Field::companyType],
          .registrationDocUrl = registration,
          .activelyHiring = m_activelyHiring,
          .contactPerson = contact.isObject() ? UpdateArg(contact.toObject()) : UpdateArg(nullptr)});
}

void SettingsCompanyRoleSection::toggleActivelyHiring(bool value)
{
    // The value and the row change before the write, and the pending flag keeps profile syncs from
    // reverting them meanwhile.
    m_activelyHiring = value;
    m_hiringPending = true;
    if (m_readCard)
        m_readCard->activelyHiringRow()->setValue(value);
    // Without a session the pending flag is cleared and the new local value stays, with no write
    // made.
    if (!hasSession(container())) {
        m_hiringPending = false;
        return;
    }
    // The write is requested only once a session exists.
    m_hiringWrite->request(value);
}

}  // namespace talvine
