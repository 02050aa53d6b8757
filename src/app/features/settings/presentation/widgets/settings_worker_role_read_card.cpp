/*
 * Builds the read-only card for the worker's professional details from a snapshot of values. It
 * makes info rows for the first twelve fields, the open-to-work switch, the CV status row and one
 * status row per document field, all in one tinted key-value card. The switch and the CV row only
 * forward the user's requests through the card's signals. Next to each row it records a "Label:
 * value" text, in the same order, which rowTexts returns.
 */
#include "features/settings/presentation/widgets/settings_worker_role_read_card.h"

#include "features/settings/presentation/widgets/settings_worker_role_fields.h"
#include "shared/models/row_value_rules.h"
#include "shared/widgets/glass/glass_card.h"
#include "shared/widgets/layout/layout_builders.h"
#include "shared/widgets/paint/circular_spinner.h"
#include "shared/widgets/settings/settings_info_row.h"
#include "shared/widgets/settings/settings_key_value_card.h"
#include "shared/widgets/settings/settings_status_row.h"
#include "shared/widgets/settings/settings_toggle_row.h"

namespace talvine {

using worker_fields::kFields;
using worker_fields::Kind;

namespace {

AppIcon iconOf(int index)
{
    return AppIcon::material(QString::fromLatin1(kFields[index].icon));
}

}  // namespace

SettingsWorkerRoleReadCard::SettingsWorkerRoleReadCard(const Values& values, const SettingsStyle& style,
                                                       QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("SettingsWorkerRoleReadCard"));
    QList<QWidget*> rows;
    QStringList texts;
    // Each info row and its text are appended together, so rows and texts stay aligned index by
    // index.
    auto info = [&](int index, const QString& value) {
        rows.append(new SettingsInfoRow(iconOf(index), QString::fromLatin1(kFields[index].readLabel), value,
                                        style.mutedIcon, style.secondaryText, style.primaryText));
        texts.append(QString::fromLatin1(kFields[index].readLabel) + QStringLiteral(": ") + value);
    };
    // 1 to 4 from the profile as stored.
    for (int i = 0; i <= worker_fields::kSalary; ++i) {
        // Profession, skills, experience and salary are read from the profile itself, not from
        // fieldTexts; without a profile they all show "-".
        const QJsonValue stored = values.profile ? values.profile->value(QLatin1String(kFields[i].key)) : QJsonValue();
        // The salary is formatted as a whole number, e.g. a stored 2500.0 shows as 2500; any value
        // that comes out empty is shown as "-".
        const QString text = kFields[i].kind == Kind::salary ? worker_fields::readSalaryAmount(stored)
                                                             : rowrules::stringOrNull(stored).value_or(QString());
        info(i, text.isEmpty() ? QStringLiteral("-") : text);
    }
    // 5 to 12 from the fields.
    for (int i = worker_fields::kSalary + 1; i <= worker_fields::kPortfolioLinks; ++i)
        info(i, worker_fields::fallbackLabel(values.fieldTexts.value(i)));

    m_openToWork = new SettingsToggleRow(AppIcon::material(QStringLiteral("work")), QStringLiteral("Open to Work"),
                                         values.openToWork, style.mutedIcon, style.secondaryText);
    connect(m_openToWork, &SettingsToggleRow::changeRequested, this,
            &SettingsWorkerRoleReadCard::openToWorkChangeRequested);
    rows.append(m_openToWork);
    texts.append(QStringLiteral("Open to Work: ") + (values.openToWork ? QStringLiteral("on") : QStringLiteral("off")));

    // A URL made only of blanks counts as not uploaded.
    const bool uploaded = values.cvUrl && !values.cvUrl->trimmed().isEmpty();
    // Uploading takes precedence over the stored state, so a new upload shows "Uploading..." even
    // when a CV already exists.
    const QString cvText = values.uploading ? QStringLiteral("Uploading...")
        : uploaded                          ? QStringLiteral("Uploaded")
                                            : QStringLiteral("Not uploaded");
    m_cv = new SettingsStatusRow(AppIcon::material(QStringLiteral("description")), QStringLiteral("CV / Resume"),
                                 cvText, style.mutedIcon, style.secondaryText,
                                 uploaded && !values.uploading ? style.done : style.secondaryText);
    // While an upload runs, the row shows a spinner and is not tappable, so no second upload can
    // be started from it.
    if (values.uploading) {
        m_cv->setTrailingWidget(new CircularSpinner(style.uploadSpinnerSize, style.spinnerStroke, style.secondaryText));
    } else {
        m_cv->setTrailingIcon(AppIcon::material(QStringLiteral("file_upload")));
        m_cv->setTappable(true);
        m_cv->setAccessibleName(QStringLiteral("Upload CV"));
        connect(m_cv, &SettingsStatusRow::tapped, this, &SettingsWorkerRoleReadCard::cvUploadRequested);
    }
    rows.append(m_cv);
    texts.append(QStringLiteral("CV / Resume: ") + cvText);

    for (int i = worker_fields::kPortfolioLinks + 1; i < int(kFields.size()); ++i) {
        // A document row only reports whether a non-blank URL is present, never the URL itself.
        const bool linked = !values.fieldTexts.value(i).trimmed().isEmpty();
        const QString status = linked ? QStringLiteral("Linked") : QStringLiteral("Missing");
        rows.append(new SettingsStatusRow(iconOf(i), QString::fromLatin1(kFields[i].readLabel), status, style.mutedIcon,
                                          style.secondaryText, linked ? style.done : style.secondaryText));
        texts.append(QString::fromLatin1(kFields[i].readLabel) + QStringLiteral(": ") + status);
    }

    m_card = new SettingsKeyValueCard(rows);
    m_card->card()->setTint(style.cardTint);
    m_rowTexts = texts;
    layout::setContent(this, m_card);
}

QStringList SettingsWorkerRoleReadCard::rowTexts() const
{
    return m_rowTexts;
}

}  // namespace talvine
