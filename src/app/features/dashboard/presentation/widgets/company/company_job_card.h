#pragma once

// One of the company's own jobs on its jobs screen: the title, the status badge and the chips of
// category, place, employment type and work mode, and a menu button whose popover offers
// "Edit Job", "Mark as Closed" (or "Reopen Job" for a closed job) and "Delete Job".
//
//   auto* card = new CompanyJobCard(job, {.edit = ..., .toggleStatus = ..., .remove = ...});
//   // the look is companyJobCardStyle() unless given: new CompanyJobCard(style, job, actions)
//   card->setJob(job);                 // when the list reloads
// An entry of the menu closes the menu first, then calls its action with the card's job.

#include "features/dashboard/presentation/widgets/company/company_jobs_style.h"
#include "shared/widgets/glass/app_popover.h"
#include "shared/widgets/glass/glass_card.h"

#include <QJsonObject>
#include <QPointer>

#include <functional>

namespace talvine {

class AppBadge;
class AppClickable;

class AppText;
class GlassSurface;
class WorkerJobMetaChip;

class CompanyJobCard : public GlassCard {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(const QJsonObject& job)> edit;
        std::function<void(const QJsonObject& job)> toggleStatus;
        std::function<void(const QJsonObject& job)> remove;
    };

    CompanyJobCard(const QJsonObject& job, Actions actions, QWidget* parent = nullptr);
    CompanyJobCard(const ThemedStyle<CompanyJobCardStyle>& style, const QJsonObject& job, Actions actions,
                   QWidget* parent = nullptr);
    ~CompanyJobCard() override;

    void setJob(const QJsonObject& job);
    const QJsonObject& job() const { return m_job; }

    AppText* titleText() const { return m_title; }
    AppBadge* statusBadge() const { return m_badge; }
    QList<WorkerJobMetaChip*> chips() const { return m_chips; }
    AppClickable* menuButton() const;

    bool isMenuOpen() const { return m_menu != nullptr; }
    // The open menu, or nullptr.
    AppPopover* menu() const { return m_menu; }
    // The entries of the open menu, in order (labels as accessible names).
    QList<AppClickable*> menuItems() const;
    void showMenu();
    void hideMenu();

private:
    void toggleMenu();
    void rebuildChips();

    const ThemedStyle<CompanyJobCardStyle>& m_style;
    QJsonObject m_job;
    Actions m_actions;
    AppText* m_title;
    GlassSurface* m_menuButton;
    QWidget* m_meta;
    AppBadge* m_badge;
    QList<WorkerJobMetaChip*> m_chips;
    QPointer<AppPopover> m_menu;
};

}  // namespace talvine
