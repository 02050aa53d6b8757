#pragma once

#include "features/settings/presentation/widgets/settings_style.h"

#include <QJsonObject>
#include <QWidget>

#include <optional>

namespace talvine {

class AppBadge;
class AppText;
class ProfileAvatar;

// The top of the settings screen, centred: the avatar, the name ("User" without one), the
// session's e-mail and, for a user with a role, the role as a badge.
class SettingsProfileHeader : public QWidget {
    Q_OBJECT
public:
    explicit SettingsProfileHeader(const SettingsStyle& style, QWidget* parent = nullptr);

    // Texts take the theme's colours by themselves.
    void setProfile(const std::optional<QJsonObject>& profile, const QString& email);

    ProfileAvatar* avatar() const { return m_avatar; }
    AppText* nameText() const { return m_name; }
    AppText* emailText() const { return m_email; }
    AppBadge* roleBadge() const { return m_badge; }

private:
    ProfileAvatar* m_avatar;
    AppText* m_name;
    AppText* m_email;
    AppBadge* m_badge;
    QWidget* m_badgeGap = nullptr;
};

}  // namespace talvine
