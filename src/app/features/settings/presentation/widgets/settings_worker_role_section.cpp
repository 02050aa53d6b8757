/*
 * Runs the worker's professional-details section. It holds the 17 field texts, the open-to-work
 * flag and the CV URL, fills them from each loaded profile, and rebuilds a read or edit card from
 * them. Edits flow from the edit card into m_texts, and onSave checks the salary and writes all
 * fields at once through the base class. The open-to-work switch writes at once with local state
 * and rolls back on failure. The CV upload runs as a pick step followed by an upload step.
 */
#include "features/settings/presentation/widgets/settings_worker_role_section.h"

#include "core/di/app_plugins.h"
#include "core/di/supabase_client_provider.h"
#include "features/settings/data/settings_profile_writes.h"
#include "features/settings/presentation/widgets/settings_worker_role_edit_card.h"
#include "features/settings/presentation/widgets/settings_worker_role_fields.h"
#include "features/settings/presentation/widgets/settings_worker_role_read_card.h"
#include "features/settings/settings_log.h"
#include "plugins/file_picker.h"
#include "shared/models/row_value_rules.h"
#include "shared/widgets/feedback/app_top_toast.h"
#include "shared/widgets/form/app_text_field.h"
#include "shared/widgets/settings/settings_toggle_row.h"
#include "state/provider_container.h"
#include "supabase/supabase_client.h"

namespace talvine {

using worker_fields::kFields;
using worker_fields::Kind;

namespace {

const QStringList kCvExtensions{QStringLiteral("pdf"), QStringLiteral("doc"), QStringLiteral("docx")};

bool hasSession(state::ProviderContainer& container)
{
    return container.read(supabaseClientProvider)->auth().currentUser().has_value();
}

}  // namespace

SettingsWorkerRoleSection::SettingsWorkerRoleSection(state::ProviderContainer& container, const SettingsStyle& style,
                                                     QWidget* parent)
    : SettingsProfileSection(container, style, parent)
{
    setObjectName(QStringLiteral("SettingsWorkerRoleSection"));
    // m_texts must hold one entry per kFields entry before anything indexes it by field position.
    for (int i = 0; i < int(kFields.size()); ++i)
        m_texts.append(QString());
    state::ProviderContainer* store = &container;
    m_openToWorkWrite = std::make_unique<SettingsSwitchWrite>(
        this,
        [store](bool value) {
            const UserProfileUpdate field{.isOpenToWork = value};
            return writeOwnProfile(*store, field);
        },
        [this](bool value, const std::exception_ptr&) {
            // Back to where it was, without a message.
            m_openToWorkPending = false;
            // value is the one that failed to be written, so its negation is the state before the
            // toggle.
            m_openToWork = !value;
            if (m_readCard)
                m_readCard->openToWorkRow()->setValue(m_openToWork);
        });
    rebuild();
}

SettingsWorkerRoleEditCard* SettingsWorkerRoleSection::editCard() const
{
    return qobject_cast<SettingsWorkerRoleEditCard*>(form());
}

QString SettingsWorkerRoleSection::title() const
{
    return QStringLiteral("Professional Info");
}

QWidget* SettingsWorkerRoleSection::buildReadCard()
{
    // The card gets a snapshot of the section's state; m_readCard is kept so the switch can be
    // updated without a rebuild.
    auto* card = new SettingsWorkerRoleReadCard({profile(), m_texts, m_openToWork, m_uploading, m_cvUrl}, style());
    connect(card, &SettingsWorkerRoleReadCard::openToWorkChangeRequested, this,
            &SettingsWorkerRoleSection::toggleOpenToWork);
    connect(card, &SettingsWorkerRoleReadCard::cvUploadRequested, this, &SettingsWorkerRoleSection::pickAndUploadCv);
    m_readCard = card;
    return card;
}

SettingsFormCard* SettingsWorkerRoleSection::buildEditCard()
{
    auto* card = new SettingsWorkerRoleEditCard(m_texts, m_salaryError, isSaving());
    // The card is captured so the salary error is cleared on the same card that reported the edit.
    connect(card, &SettingsWorkerRoleEditCard::fieldChanged, this, [this, card](int index, const QString& text) {
        m_texts[index] = text;
        // The salary error clears on the first edit of the salary after a failed save; the text is
        // checked again at the next save.
        if (index == worker_fields::kSalary && m_salaryError) {
            m_salaryError.reset();
            card->fields()[index]->setErrorText(std::nullopt);
        }
    });
    return card;
}

void SettingsWorkerRoleSection::syncFromProfile(const QJsonObject& profile)
{
    const bool stored = rowrules::isTrue(profile.value(QStringLiteral("is_open_to_work")));
    // A switch write the reloaded profile does not show yet keeps the local value.
    const bool keepSwitch = m_openToWorkPending && stored != m_openToWork;
    // E.g. after toggling on, a reload that still says off keeps on and the pending mark, while a
    // reload that says on clears the mark.
    if (!keepSwitch) {
        m_openToWorkPending = false;
        m_openToWork = stored;
    }
    for (int i = 0; i < int(kFields.size()); ++i) {
        const QJsonValue value = profile.value(QLatin1String(kFields[i].key));
        switch (kFields[i].kind) {
        case Kind::salary:
            m_texts[i] = worker_fields::readSalaryAmount(value);
            break;
        case Kind::list:
            m_texts[i] = worker_fields::joinValues(value);
            break;
        case Kind::text:
        case Kind::document:
            // Text and document fields accept only JSON strings; any other value leaves the field
            // blank.
            m_texts[i] = value.isString() ? value.toString() : QString();
            break;
        }
    }
    m_cvUrl = rowrules::stringOrNull(profile.value(QStringLiteral("cv_url")));
}

void SettingsWorkerRoleSection::onSave()
{
    // Without a signed-in user, nothing is checked or written.
    if (!hasSession(container()))
        return;
    const worker_fields::SalaryInput salary = worker_fields::parseSalaryInput(m_texts[worker_fields::kSalary]);
    // E.g. "25k" or "-5" stops here; the error is kept in m_salaryError so an edit card built
    // later shows it too.
    if (!salary.valid) {
        m_salaryError = QStringLiteral("Salary must contain digits only");
        if (SettingsWorkerRoleEditCard* card = editCard())
            card->fields()[worker_fields::kSalary]->setErrorText(m_salaryError);
        return;
    }
    const QStringList& t = m_texts;
    // The indices follow the kFields order, e.g. t[12] is passport_url and t[11] portfolio_links;
    // a blank salary is sent as null.
    save({.profession = t[0],
          .skills = t[1],
          .experienceLevel = t[2],
          .passportUrl = t[12],
          .idCardUrl = t[13],
          .birthCertUrl = t[14],
          .criminalRecordUrl = t[15],
          .schoolDiplomaUrl = t[16],
          .workAuthStatus = t[4],
          .availability = t[5],
          .locationPref = t[6],
          .expectedSalary = salary.amount ? UpdateArg(*salary.amount) : UpdateArg(nullptr),
          .isOpenToWork = m_openToWork,
          .languages = t[7],
          .drivingLicenses = t[8],
          .flexibility = t[9],
          .qualities = t[10],
          .portfolioLinks = t[11]});
}

void SettingsWorkerRoleSection::toggleOpenToWork(bool value)
{
    // The switch changes before the write starts, and the pending mark keeps syncFromProfile from
    // reverting it while the write runs.
    m_openToWork = value;
    m_openToWorkPending = true;
    if (m_readCard)
        m_readCard->openToWorkRow()->setValue(value);
    // Without a session, the switch keeps its new local value but is never written.
    if (!hasSession(container())) {
        m_openToWorkPending = false;
        return;
    }
    m_openToWorkWrite->request(value);
}

void SettingsWorkerRoleSection::pickAndUploadCv()
{
    // Only one pick or upload runs at a time; a tap during either is ignored.
    if (m_upload.isRunning() || m_pick.isRunning())
        return;
    plugins::FilePicker* picker = AppPlugins::get<plugins::FilePicker>();
    if (!picker)
        return;
    m_pick.run([picker] { return picker->pickFile(QStringLiteral("Choose your CV"), kCvExtensions); },
               AsyncActionSteps<std::optional<plugins::PickedFile>>{
                   .done =
                       [this](const std::optional<plugins::PickedFile>& file) {
                           // A cancelled pick or an empty path does nothing, and the session is
                           // checked again because it may have ended while the picker was open.
                           if (file && !file->path.isEmpty() && hasSession(container()))
                               upload(*file);
                       },
                   .failed =
                       [this](const std::exception_ptr& error) {
                           setErrorMessage(
                               LocalizedText::verbatim(QStringLiteral("Upload failed: ") + errorMessageOf(error)));
                       }});
}

void SettingsWorkerRoleSection::upload(const plugins::PickedFile& file)
{
    state::ProviderContainer* store = &container();
    m_upload.run([store, file] { return uploadOwnCv(*store, file); },
                 AsyncActionSteps<std::optional<QString>>{
                     .busy =
                         [this](bool busy) {
                             // busy is true when the upload starts and false when it ends; the
                             // read card is rebuilt each time to swap the spinner and the upload
                             // icon, but an open edit form is left alone.
                             m_uploading = busy;
                             if (busy)
                                 setErrorMessage(std::nullopt);
                             if (!isEditing())
                                 rebuild();
                         },
                     .done =
                         [this](const std::optional<QString>& address) {
                             // A finished upload without an address changes nothing and shows no
                             // toast.
                             if (!address)
                                 return;
                             // Shown at once, before the profile comes back.
                             m_cvUrl = address;
                             AppToast::showSuccess(this, QStringLiteral("CV uploaded successfully"));
                         },
                     .failed =
                         [this](const std::exception_ptr& error) {
                             qCWarning(lcSettings).noquote() << "Uploading the CV failed:" << errorMessageOf(error);
                             try {
                                 // Rethrowing sorts the failure: a CvUploadError shows its own
                                 // message, and any other error is shown after "Upload failed: ".
                                 std::rethrow_exception(error);
                             } catch (const CvUploadError& refused) {
                                 setErrorMessage(LocalizedText::verbatim(refused.message()));
                             } catch (...) {
                                 setErrorMessage(LocalizedText::verbatim(QStringLiteral("Upload failed: ")
                                                                         + errorMessageOf(error)));
                             }
                         }});
}

}  // namespace talvine
