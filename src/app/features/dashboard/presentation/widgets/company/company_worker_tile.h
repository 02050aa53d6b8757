#pragma once

// One worker of the company's talent grid: the avatar, name, profession, place and first two
// skills, a bookmark at the top-right corner, and the actions "Profile" and "Message". Sizes
// follow the layout: desktop windows, regular tiles, or compact ones (under 210 high or 170
// wide).
//
//   auto* tile = new CompanyWorkerTile(worker, savedIds.contains(id), actions);
//   tile->setFields(worker, savedIds.contains(id));   // when the lists reload
// The bookmark flips at once on a tap and then shows what the toggle answers was stored; that
// override stays until the saved ids the grid passes in agree. While the saved ids have no value
// (their first read runs, or it failed) the grid passes not saved: the bookmark starts from that
// and works, showing what its own toggle stored. Every action is inactive while the worker has
// no id. The bookmark and the actions carry the keys "company-worker-save-", "-profile-" and
// "-message-" followed by the worker's id.

#include "core/theme/themed_style.h"
#include "features/dashboard/dashboard_log.h"
#include "features/dashboard/presentation/controllers/company_talent_controller.h"
#include "shared/widgets/app/async_action.h"
#include "shared/widgets/glass/glass_card.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QStringList>

#include <functional>
#include <optional>

class QBoxLayout;

namespace talvine {

class AppBookmarkToggle;
class AppClickable;
class AppIconView;
class AppText;
class ProfileAvatar;
class WrapLayout;
struct WorkerTileStyle;

class CompanyWorkerTile : public GlassCard {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(const QJsonObject& worker)> openProfile;
        std::function<void(const QJsonObject& worker)> message;
        // Toggles the worker's bookmark and answers what the backend did.
        std::function<QCoro::Task<ToggleSavedWorkerResult>(QJsonObject worker)> toggleSaved;
        // The outcome of this tile's toggle (for its message), before the bookmark settles.
        std::function<void(ToggleSavedWorkerResult result)> toggled;
        std::function<void(const std::exception_ptr& error)> toggleFailed;
    };

    enum class Layout { desktop, regular, compact };

    CompanyWorkerTile(const QJsonObject& worker, bool isSaved, Actions actions, QWidget* parent = nullptr);

    // New fields from the grid; an override that the new saved flag agrees with is dropped.
    void setFields(const QJsonObject& worker, bool isSaved);

    // The layout for a tile of `size`: desktop on desktop windows, else compact under 210 high
    // or 170 wide, else regular.
    static Layout layoutFor(const QSize& size, bool desktopWindow);
    // The skills of a profile's "skills" value: its text form split at commas, semicolons and
    // line breaks, trimmed, without empty or repeated parts, in their order.
    static QStringList parseSkills(const QJsonValue& skills);

    const QJsonObject& worker() const { return m_worker; }
    QString workerId() const;
    // The saved state shown: the override while set, else the grid's flag.
    bool isSaved() const { return m_override.value_or(m_isSaved); }
    std::optional<bool> savedOverride() const { return m_override; }
    bool isBusy() const { return m_toggle.isRunning(); }
    Layout currentLayout() const { return m_layout; }

    ProfileAvatar* avatar() const { return m_avatar; }
    AppText* nameText() const { return m_name; }
    AppText* professionText() const { return m_profession; }
    AppText* locationText() const { return m_location; }
    QStringList skillLabels() const;
    AppClickable* saveButton() const;
    AppClickable* profileButton() const;
    AppClickable* messageButton() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void handleToggleSaved();
    void settleToggle(std::optional<bool> stored, bool previous, bool flagBefore);
    void refresh();
    void applyLayout();

    QJsonObject m_worker;
    bool m_isSaved;
    Actions m_actions;
    std::optional<bool> m_override;
    AsyncAction m_toggle{this, lcDashboard};
    Layout m_layout = Layout::regular;
    const ThemedStyle<WorkerTileStyle>* m_style;
    bool m_laidOut = false;

    QWidget* m_column;
    QWidget* m_topGap;
    ProfileAvatar* m_avatar;
    QWidget* m_gaps[4];
    AppText* m_name;
    AppText* m_profession;
    QWidget* m_locationRow;
    AppIconView* m_pin;
    AppText* m_location;
    QWidget* m_skills;
    WrapLayout* m_skillWrap;
    AppBookmarkToggle* m_saveButton;
    QWidget* m_profileButton;
    QWidget* m_messageButton;
};

}  // namespace talvine
