#pragma once

// The language the screen galleries run in. The suite runs each screens gallery twice: as it is,
// in English, and once more with TALVINE_GALLERY_LANGUAGE=tr (the "<gallery>_tr" tests), in
// Turkish and the light theme only, with the pictures under "screens-tr". Every picture of the
// Turkish pass first checks what the window shows: a text that is the English text of a UI text
// key whose Turkish text differs is a text a screen wrote out in English instead of reading it
// from the text table.
//
//   for (Brightness b : galleryThemes()) ...              // the rows of a gallery's _data()
//   applyGalleryLanguage();                               // before the screens are built
//   verifyShownInGalleryLanguage(window);                 // what saveScreen() does first

#include "core/localization/app_localizations.h"
#include "core/theme/brightness.h"
#include "shared/widgets/button/app_button_base.h"
#include "shared/widgets/form/app_choice_pill.h"
#include "shared/widgets/form/app_text_field.h"
#include "shared/widgets/nav/glass_tab_bar.h"
#include "shared/widgets/paint/app_text.h"
#include "shared/widgets/status/app_badge.h"

#include <QHash>
#include <QLabel>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <vector>

namespace talvine::testing {

inline bool galleryInTurkish()
{
    return qgetenv("TALVINE_GALLERY_LANGUAGE") == "tr";
}

// The themes a gallery pictures: both, or the light one only in the Turkish pass (the texts do
// not depend on the theme).
inline std::vector<Brightness> galleryThemes()
{
    if (galleryInTurkish())
        return {Brightness::light};
    return {Brightness::light, Brightness::dark};
}

// The folder under the gallery for the screens' pictures of this pass.
inline QString galleryScreensFolder()
{
    return galleryInTurkish() ? QStringLiteral("screens-tr") : QStringLiteral("screens");
}

// Makes the pass's language the application's.
inline void applyGalleryLanguage()
{
    AppLocalizations::setCurrent(AppLocale(galleryInTurkish() ? QStringLiteral("tr") : QStringLiteral("en")));
}

// One text a window shows and the widget that shows it.
struct ShownText {
    QString text;
    const QWidget* widget;
};

// The texts the visible widgets under `window` show: the kit's texts, labels, hints, tabs, pills,
// badges and buttons, plain labels, and every accessible name (what painted controls show).
// Typed text is left out: it is the user's, not the screen's.
inline QList<ShownText> shownTexts(const QWidget* window)
{
    QList<ShownText> shown;
    const auto add = [&shown](const QString& text, const QWidget* widget) {
        if (!text.trimmed().isEmpty())
            shown.append({text.trimmed(), widget});
    };
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window))
            continue;
        add(w->accessibleName(), w);
        if (auto* text = qobject_cast<const AppText*>(w))
            add(text->text(), w);
        else if (auto* button = qobject_cast<const AppButtonBase*>(w))
            add(button->text(), w);
        else if (auto* field = qobject_cast<const AppTextField*>(w)) {
            add(field->label(), w);
            if (field->text().isEmpty())
                add(field->hint(), w);
        } else if (auto* tabs = qobject_cast<const GlassTabBar*>(w)) {
            for (const QString& tab : tabs->tabs())
                add(tab, w);
        } else if (auto* pill = qobject_cast<const AppChoicePill*>(w))
            add(pill->label(), w);
        else if (auto* badge = qobject_cast<const AppBadge*>(w))
            add(badge->label(), w);
        else if (auto* label = qobject_cast<const QLabel*>(w))
            add(label->text(), w);
    }
    return shown;
}

// Texts the design keeps in English where they are shown: under a widget of that class (without
// its namespace) or object name. The screens' own descriptions write these words out, although
// the text table has the same English words under a key of its own; a worker's languages are
// data.
struct KeptEnglish {
    const char* within;
    QStringList texts;
};

inline const QList<KeptEnglish>& keptEnglishTexts()
{
    static const QList<KeptEnglish> kept{
        {"NavButton", {"Jobs", "Chat", "Profile"}},
        {"WorkerAppsScreen", {"Applications"}},
        {"CompanyTalentScreen", {"Saved"}},
        {"CompanyWorkerTile", {"Profile"}},
        {"CompanyTalentFilterSheet", {"Profession", "Country", "City", "Availability", "Cancel"}},
        {"CompanyTalentApplicantsContent", {"No applicants yet"}},
        {"CompanyWorkerProfileScreen",
         {"Profile", "Email", "Phone", "Profession", "Availability", "Location Preference", "Work Authorization"}},
        {"CompanyApplicantDetailScreen",
         {"Profile", "Email", "Phone", "Profession", "Availability", "Location Preference", "Work Authorization"}},
        {"PostJobSheetContent", {"Industry", "Description"}},
        {"WorkerJobDetailSheet", {"Industry"}},
        {"NotificationsSheet", {"Notifications"}},
        {"SettingsFormActions", {"Cancel", "Save"}},
        {"SettingsWorkerRoleReadCard", {"Profession", "Availability", "Location Preference", "Work Authorization"}},
        {"SettingsCompanyRoleReadCard",
         {"Company Type", "Industry", "Website", "Description", "Contact Person", "Actively Hiring"}},
        {"ProfileChip", {"English", "Turkish"}},
    };
    return kept;
}

inline bool isUnder(const QWidget* widget, const char* within)
{
    const QLatin1String name(within);
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QString className = QString::fromLatin1(w->metaObject()->className()).section(QStringLiteral("::"), -1);
        if (className == name || w->objectName() == name)
            return true;
    }
    return false;
}

// Where a widget stands: its class and those of its ancestors of the app's own (no plain widgets).
inline QString placeOf(const QWidget* widget)
{
    QStringList classes;
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QString name = QString::fromLatin1(w->metaObject()->className());
        if (name.startsWith(QLatin1String("talvine::")))
            classes.append(name.section(QStringLiteral("::"), -1));
    }
    return classes.join(QStringLiteral(" < "));
}

// The English texts of the keys whose Turkish text differs, by their English text.
inline const QHash<QString, QString>& translatedEnglishTexts()
{
    static const QHash<QString, QString> texts = [] {
        QHash<QString, QString> out;
        const AppLocalizations english(AppLocale(QStringLiteral("en")));
        const AppLocalizations turkish(AppLocale(QStringLiteral("tr")));
        for (const QString& key : AppLocalizations::keys()) {
            const QString en = english.translate(key);
            if (turkish.translate(key) != en)
                out.insert(en, key);
        }
        return out;
    }();
    return texts;
}

// The shown texts under `window` that are left in English, each as "<text>" (key) in <class>.
inline QStringList englishLeftIn(const QWidget* window)
{
    QStringList left;
    for (const ShownText& shown : shownTexts(window)) {
        const auto key = translatedEnglishTexts().constFind(shown.text);
        if (key == translatedEnglishTexts().constEnd())
            continue;
        bool kept = false;
        for (const KeptEnglish& k : keptEnglishTexts())
            kept = kept || (k.texts.contains(shown.text) && isUnder(shown.widget, k.within));
        if (kept)
            continue;
        const QString entry = QStringLiteral("\"%1\" (key %2) in %3").arg(shown.text, *key, placeOf(shown.widget));
        if (!left.contains(entry))
            left.append(entry);
    }
    return left;
}

// In the Turkish pass: fails when the window shows a text left in English.
inline void verifyShownInGalleryLanguage(const QWidget* window, const QString& picture)
{
    if (!galleryInTurkish())
        return;
    const QStringList left = englishLeftIn(window);
    QVERIFY2(left.isEmpty(),
             qPrintable(picture + QStringLiteral(" shows in English: ") + left.join(QStringLiteral("; "))));
}

}  // namespace talvine::testing
