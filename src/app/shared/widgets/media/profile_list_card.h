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

#include <functional>

class QHBoxLayout;
class QSpacerItem;
class QVBoxLayout;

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
    // The trailing part shows 1.5 times as large on desktop widths. A plain part is painted
    // enlarged; one with controls of its own (buttons, a menu) must stay live, so it scales
    // itself: `rescale` is given the layout's scale now and whenever it changes.
    void setTrailingInteractive(std::function<void(qreal scale)> rescale);
    bool isTrailingInteractive() const { return bool(m_rescaleTrailing); }
    // The scale of the trailing part in the current layout (1, or 1.5 on desktop widths).
    qreal trailingScale() const;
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
    std::function<void(qreal)> m_rescaleTrailing;
    qreal m_trailingScale = 1.0;
    ProfileAvatar* m_avatar;
    AppText* m_title;
    AppText* m_subtitle;
    AppText* m_meta;
    QWidget* m_trailingHolder;
    QPointer<QWidget> m_trailing;
    QHBoxLayout* m_row;
    QSpacerItem* m_avatarGap;
    QVBoxLayout* m_texts;
};

}  // namespace talvine
