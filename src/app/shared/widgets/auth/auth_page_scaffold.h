#pragma once

// The page of the screens before the workspace: the backdrop fills it, and the content is
// centred, at most 400 wide with 24 of padding on both sides, scrolling vertically when the
// window is too short (the backdrop stays in place).
//
//   auto* page = new AuthPageScaffold(column);   // takes `column`

#include <QWidget>

class QScrollArea;

namespace talvine {

class AuthBackdrop;

class AuthPageScaffold : public QWidget {
    Q_OBJECT
public:
    explicit AuthPageScaffold(QWidget* content, int horizontalPadding = 24, int maxContentWidth = 400,
                              QWidget* parent = nullptr);

    QWidget* content() const { return m_content; }
    AuthBackdrop* backdrop() const { return m_backdrop; }
    QScrollArea* scrollArea() const { return m_scroll; }

private:
    QWidget* m_content;
    AuthBackdrop* m_backdrop;
    QScrollArea* m_scroll;
};

}  // namespace talvine
