#pragma once

// One job in the worker's job lists: title, company, location, salary, employment type, a closed
// mark, a save toggle that writes the bookmark at once, and a button that opens the job's detail
// sheet. Sizes grow from the desktop breakpoint on.
//
//   auto* card = new WorkerJobCard(job, savedIds.contains(id), appliedIds.contains(id));
//   card->setFields(job, savedIds.contains(id), appliedIds.contains(id));   // when the lists reload
// The toggle shows its new state at once and keeps it until the saved ids the list passes in
// agree (or the write fails); the card never changes its applied state itself.

#include "features/dashboard/dashboard_log.h"
#include "shared/widgets/app/async_action.h"
#include "shared/widgets/glass/glass_card.h"
#include "shared/widgets/paint/app_icon.h"

#include <QJsonObject>

#include <optional>

class QBoxLayout;

namespace talvine {

class AppButton;
class AppBookmarkToggle;
class AppClickable;
class AppText;
class ProfileAvatar;

// A job's detail on its card: an icon and a text in one colour, as compact as they are; a text
// wider than the card is cut with an ellipsis.
class WorkerJobMetaChip : public QWidget {
    Q_OBJECT
public:
    WorkerJobMetaChip(const AppIcon& icon, const QString& text, const QColor& color, QWidget* parent = nullptr);

    AppIcon icon() const { return m_icon; }
    QString text() const { return m_text; }
    QColor color() const;
    // Icon 20 and text 16 on desktop widths, else 14 and 12.
    void setDesktop(bool desktop);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppIcon m_icon;
    QString m_text;
    QColor m_color;
    bool m_desktop = false;
};

class WorkerJobCard : public GlassCard {
    Q_OBJECT
public:
    WorkerJobCard(const QJsonObject& job, bool isSaved, bool isApplied, bool savedMode = false,
                  QWidget* parent = nullptr);

    // New fields from the list; a pending saved state that the list now agrees with is dropped.
    void setFields(const QJsonObject& job, bool isSaved, bool isApplied);

    const QJsonObject& job() const { return m_job; }
    bool savedMode() const { return m_savedMode; }
    // The save state shown: the pending one while set, else the list's.
    bool showsSaved() const { return m_savedOverride.value_or(m_isSaved); }
    bool hasPendingSave() const { return m_savedOverride.has_value(); }
    bool isBusy() const { return m_saveAction.isRunning(); }
    bool isClosed() const;

    AppText* titleText() const { return m_title; }
    AppText* companyText() const { return m_company; }
    ProfileAvatar* companyAvatar() const { return m_avatar; }
    AppClickable* saveToggle() const;
    AppButton* detailsButton() const { return m_button; }
    QList<WorkerJobMetaChip*> metaChips() const { return m_chips; }

private:
    void toggleSave();
    void openDetails();
    void refresh();
    void rebuildChips();
    void applyBreakpoint();

    QJsonObject m_job;
    bool m_isSaved;
    bool m_isApplied;
    bool m_savedMode;
    bool m_desktop = false;
    bool m_sized = false;
    std::optional<bool> m_savedOverride;
    AsyncAction m_saveAction{this, lcDashboard};

    AppText* m_title;
    QWidget* m_companyRow;
    ProfileAvatar* m_avatar;
    AppText* m_company;
    AppBookmarkToggle* m_toggle;
    QWidget* m_chipHolder = nullptr;
    QList<WorkerJobMetaChip*> m_chips;
    AppButton* m_button;
    QBoxLayout* m_column;
};

}  // namespace talvine
