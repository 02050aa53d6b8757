#pragma once

// Finding on screen what a person would click or wait for, in widget and end-to-end tests: a
// visible button by its label, a clickable by its accessible name, the bell of a header, a
// conversation's tile by name, and whether a bottom sheet has finished rising.
//
//   QTest::mouseClick(visibleButton(window, QStringLiteral("Delete")), Qt::LeftButton);
//   QTRY_VERIFY(sheetRisen(window->findChild<WorkerJobsFilterSheet*>()));

#include "features/chat/presentation/widgets/chat_conversation_list.h"
#include "features/notifications/presentation/widgets/notification_bell_action.h"
#include "shared/widgets/button/app_button.h"
#include "shared/widgets/button/app_clickable.h"
#include "shared/widgets/glass/app_bottom_sheet.h"
#include "shared/widgets/layout/keyed_tile_list.h"
#include "shared/widgets/media/profile_list_card.h"
#include "shared/widgets/nav/app_screen_header.h"
#include "shared/widgets/paint/app_text.h"

#include <QString>
#include <QWidget>

namespace talvine::testing {

// The visible button with that label under `root`, or nullptr.
inline AppButton* visibleButton(const QWidget* root, const QString& label)
{
    for (AppButton* button : root->findChildren<AppButton*>()) {
        if (button->isVisible() && button->label() == label)
            return button;
    }
    return nullptr;
}

// The clickable under `root` with that accessible name among those of that object name, or
// nullptr.
inline AppClickable* clickableNamed(const QWidget* root, const QString& objectName, const QString& name)
{
    for (AppClickable* item : root->findChildren<AppClickable*>(objectName)) {
        if (item->accessibleName() == name)
            return item;
    }
    return nullptr;
}

// The sheet holding `inside` has finished rising: its panel stands on the window's bottom edge.
inline bool sheetRisen(const QWidget* inside)
{
    const AppBottomSheet* sheet = inside ? AppBottomSheet::of(inside) : nullptr;
    return sheet && sheet->panel()->geometry().bottom() + 1 == sheet->height();
}

// The header's one action, the bell; nullptr when it has other actions.
inline NotificationBellAction* bellOf(const AppScreenHeader* header)
{
    return header->actions().size() == 1 ? qobject_cast<NotificationBellAction*>(header->actions().first()) : nullptr;
}

// The conversation list's tile titled `name`, or nullptr.
inline QWidget* tileNamed(const ChatConversationList* list, const QString& name)
{
    for (QWidget* tile : list->tiles()->tiles()) {
        if (qobject_cast<ProfileListCard*>(tile)->titleText()->text() == name)
            return tile;
    }
    return nullptr;
}

}  // namespace talvine::testing
