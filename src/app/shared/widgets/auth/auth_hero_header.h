#pragma once

// The hero header of the sign-in and recovery screens: the long logo, the tagline pill
// "THE FUTURE OF HIRING", an optional leading component, the title (typed out character by
// character when asked) and the subtitle, all centred.
//
//   auto* header = new AuthHeroHeader(l10n.connectWithAmbition(), l10n.discoverEcosystem(),
//                                     /*typewriter=*/true);
//   header->setTexts(newTitle, newSubtitle);   // on a language change

#include "shared/widgets/paint/app_text.h"

#include <QWidget>

class QVBoxLayout;

namespace talvine {

class AppBrandLogo;
class TypewriterText;

class AuthHeroHeader : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTitleDelayMs = 120;

    // `leading` (optional) is shown between the tagline and the title; the header takes it.
    AuthHeroHeader(const QString& title, const QString& subtitle, bool typewriter = false, QWidget* leading = nullptr,
                   QWidget* parent = nullptr);

    void setTexts(const QString& title, const QString& subtitle);
    // Replaces the subtitle's look (default: on-surface at 0.72, size 14, line height 1.4).
    void setSubtitleStyle(const QFont& font, qreal lineHeight, AppText::ColorFunction color);

    QString title() const { return m_titleText; }
    QString subtitle() const;
    bool isTypewriter() const { return m_typewriter != nullptr; }
    TypewriterText* typewriter() const { return m_typewriter; }
    AppText* titleLabel() const { return m_title; }
    AppText* subtitleLabel() const { return m_subtitle; }
    QWidget* tagline() const { return m_tagline; }
    QWidget* leading() const { return m_leading; }
    AppBrandLogo* logo() const { return m_logo; }

protected:
    void changeEvent(QEvent* event) override;

private:
    QString m_titleText;
    AppBrandLogo* m_logo;
    QWidget* m_tagline;
    QWidget* m_leading;
    TypewriterText* m_typewriter = nullptr;
    AppText* m_title = nullptr;
    AppText* m_subtitle;
};

}  // namespace talvine
