#pragma once

// The message a home-screen section shows when it has nothing to list, centred on a subtle glass
// card.
//
//   content = new DashboardEmptyCard(l10n.noApplicationsYet());

#include <QWidget>

namespace talvine {

class AppText;

class DashboardEmptyCard : public QWidget {
    Q_OBJECT
public:
    explicit DashboardEmptyCard(const QString& message, QWidget* parent = nullptr);
    AppText* messageText() const { return m_message; }

private:
    AppText* m_message;
};

}  // namespace talvine
