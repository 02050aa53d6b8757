#pragma once

// The page of the screens before the workspace: the backdrop fills it, and the content is
// centred, at most 400 wide with 24 of padding on both sides, scrolling vertically when the
// window is too short (the backdrop stays in place).
//
//   auto* page = new AuthPageScaffold(column);   // takes `column`
// A sign-in page gets the whole frame around a column of its items, 32 above and below:
//   AuthPageScaffold::frame(this, {header, gap(AppSpacing::x4l), alertBox, card, gap(AppSpacing::xxl), terms});

#include "core/theme/app_spacing.h"
#include "shared/widgets/layout/layout_builders.h"

#include <QWidget>

class QScrollArea;

namespace talvine {

class AuthBackdrop;

class AuthPageScaffold : public QWidget {
    Q_OBJECT
public:
    explicit AuthPageScaffold(QWidget* content, int horizontalPadding = 24, int maxContentWidth = 400,
                              QWidget* parent = nullptr);

    // Fills `page` (which has no layout yet) with the scaffold around a column of `items`.
    static AuthPageScaffold* frame(QWidget* page, std::initializer_list<layout::Item> items);

    QWidget* content() const { return m_content; }
    AuthBackdrop* backdrop() const { return m_backdrop; }
    QScrollArea* scrollArea() const { return m_scroll; }

private:
    QWidget* m_content;
    AuthBackdrop* m_backdrop;
    QScrollArea* m_scroll;
};

}  // namespace talvine
