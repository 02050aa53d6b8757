#pragma once

// The header over a dashboard, list or settings screen. Two forms:
//
//   // root: a leading widget (the brand logo) at the start
//   auto* header = AppScreenHeader::root(new AppBrandLogo(38, true));
//   // nested: a title, at the start or centred, with an optional back arrow
//   auto* header = AppScreenHeader::nested(QStringLiteral("Applicant Detail"), {.centered = true, .back = true});
//   connect(header, &AppScreenHeader::backRequested, this, [this] { pop(); });
//   // a custom centre (an avatar with a name) instead of a text title
//   auto* header = AppScreenHeader::nested(nameWithAvatar, {.centered = true, .back = true});
//
// Actions (the notification bell, icon buttons) go into the trailing slot, right to left in the
// order added: header->addAction(bell). A centred title stays centred on the whole header and
// keeps clear of the leading and trailing widgets on both sides.

#include <QList>
#include <QWidget>

namespace talvine {

class AppIconButton;
class AppText;

// The nested form's options: a centred title, a back arrow.
struct AppScreenHeaderOptions {
    bool centered = false;
    bool back = false;
};

class AppScreenHeader : public QWidget {
    Q_OBJECT
public:
    using NestedOptions = AppScreenHeaderOptions;

    static AppScreenHeader* root(QWidget* leading, QWidget* parent = nullptr);
    static AppScreenHeader* nested(const QString& title, NestedOptions options = {}, QWidget* parent = nullptr);
    static AppScreenHeader* nested(QWidget* titleWidget, NestedOptions options = {}, QWidget* parent = nullptr);

    void addAction(QWidget* action);
    const QList<QWidget*>& actions() const { return m_actions; }

    // The root form's leading widget; the nested form's title (text or custom) and back arrow.
    QWidget* leading() const { return m_leading; }
    AppText* titleText() const { return m_titleText; }
    QWidget* titleWidget() const { return m_title; }
    AppIconButton* backButton() const { return m_back; }
    void setTitle(const QString& title);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void backRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void childEvent(QChildEvent* event) override;

private:
    explicit AppScreenHeader(QWidget* parent);
    void placeChildren();
    int actionsWidth() const;

    QWidget* m_leading = nullptr;
    QWidget* m_title = nullptr;
    AppText* m_titleText = nullptr;
    AppIconButton* m_back = nullptr;
    bool m_centered = false;
    QList<QWidget*> m_actions;
};

}  // namespace talvine
