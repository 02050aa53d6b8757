#pragma once

// A host for the settings screen in widget tests: the dashboard host signed in as "user-1" with
// the profile provider decided by the test, the `users` row written answered with the row as
// sent (unless the test answers otherwise), and the helpers that find what a person sees.
//
//   SettingsHost s(profileRow("worker", {{"city", "Izmir"}}));
//   s.screen->infoSection()->startEditing();

#include "dashboard_screen_host.h"
#include "features/dashboard/presentation/controllers/dashboard_controller.h"
#include "features/settings/presentation/screens/settings_screen.h"
#include "shared/models/profile_contract.h"
#include "shared/widgets/button/app_button.h"
#include "shared/widgets/paint/app_text.h"

#include <QJsonArray>
#include <QTest>

namespace talvine::testing {

// The normalised profile of "user-1" with the role and the columns given.
inline QJsonObject profileRow(const QString& role, const QJsonObject& columns = {})
{
    QJsonObject row{{"id", "user-1"}, {"email", "user-1@example.com"}, {"full_name", "Ada Demir"}};
    if (!role.isEmpty())
        row.insert("role", role);
    for (auto it = columns.begin(); it != columns.end(); ++it)
        row.insert(it.key(), it.value());
    return normalizeUserProfileRow(row);
}

struct SettingsHost {
    ControlledFuture<std::optional<QJsonObject>> profile;
    DashboardScreenHost host;
    SettingsScreen* screen = nullptr;

    explicit SettingsHost(const std::optional<QJsonObject>& row, int width = 1280)
        : host({profile.overrideOf(userProfileProvider)}, QStringLiteral("/worker/profile"), width)
    {
        // A write answers the row it was sent, as the backend's representation would.
        host.gate.transport->handler = [](const supabase::HttpRequest& request) {
            if (request.method == "PATCH" && request.url.path() == QLatin1String("/rest/v1/users"))
                return rows({supabase::testing::bodyOf(request)});
            return supabase::testing::status(404);
        };
        profile.resolve(row);
        screen = host.show<SettingsScreen>();
        if (row && !QTest::qWaitFor([this] { return screen->profile().has_value(); }, 5000))
            qWarning("the settings screen has no profile");
    }

    // The bodies of the `users` updates sent so far.
    QList<QJsonObject> writes() const
    {
        QList<QJsonObject> bodies;
        for (const supabase::HttpRequest& r : host.requests("PATCH", "users"))
            bodies.append(supabase::testing::bodyOf(r));
        return bodies;
    }
};

// The visible button with that label under `root`.
inline AppButton* buttonLabelled(const QWidget* root, const QString& label)
{
    for (AppButton* button : root->findChildren<AppButton*>()) {
        if (button->label() == label && button->isVisibleTo(root->window()))
            return button;
    }
    return nullptr;
}

}  // namespace talvine::testing
