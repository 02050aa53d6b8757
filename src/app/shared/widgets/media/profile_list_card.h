#pragma once

// The tappable glass row that lists a person (applicants, conversations, recent applicants):
// avatar, title, subtitle, meta line and an optional trailing part, in two densities and a
// larger desktop size (from 600 logical pixels of window width).
//
//   auto* card = new ProfileListCard;
//   card->setProfile(name, avatarUrl, updatedAt);
//   card->setTexts(name, jobTitle, date);
//   card->setTrailing(new ApplicationStatusBadge(status));
//   card->setTappable(true);
//   connect(card, &ProfileListCard::tapped, this, &Screen::open);

#include "shared/widgets/glass/glass_card.h"

#include <QPointer>

class QHBoxLayout;

namespace talvine {

class AppText;
class ProfileAvatar;

enum class ProfileListCardDensity { regular = 0, dense = 1 };

class ProfileListCard : public GlassCard {
    Q_OBJECT
public:
    explicit ProfileListCard(ProfileListCardDensity density = ProfileListCardDensity::regular,
                             QWidget* parent = nullptr);

    void setProfile(const QString& name, const QString& avatarUrl, const QString& updatedAt);
    void setTexts(const QString& title, const QString& subtitle = {}, const QString& meta = {});
    // Takes ownership; nullptr removes it.
    void setTrailing(QWidget* trailing);
    // A trailing part with controls of its own (buttons, a menu) stays at its own size on desktop
    // widths too: the enlarged look is a picture of the part, which takes no input.
    void setTrailingInteractive(bool interactive);
    bool isTrailingInteractive() const { return m_trailingInteractive; }
    void setDensity(ProfileListCardDensity density);
    ProfileListCardDensity density() const { return m_density; }

    ProfileAvatar* avatar() const { return m_avatar; }
    AppText* titleText() const { return m_title; }
    AppText* subtitleText() const { return m_subtitle; }
    AppText* metaText() const { return m_meta; }
    QWidget* trailing() const { return m_trailing; }
    bool isDesktopLayout() const { return m_desktop; }

private:
    void applyLayout();

    ProfileListCardDensity m_density;
    bool m_desktop = false;
    bool m_trailingInteractive = false;
    ProfileAvatar* m_avatar;
    AppText* m_title;
    AppText* m_subtitle;
    AppText* m_meta;
    QWidget* m_trailingHolder;
    QPointer<QWidget> m_trailing;
    QHBoxLayout* m_row;
};

}  // namespace talvine
