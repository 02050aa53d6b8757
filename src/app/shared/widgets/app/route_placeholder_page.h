#pragma once

#include <QStringList>
#include <QWidget>

class QLabel;

namespace talvine {

// A plain page standing in for a screen that is not built yet: it names its route (and the
// parameters it was given), so navigation can be followed and tested before the screen exists.
class RoutePlaceholderPage : public QWidget {
public:
    explicit RoutePlaceholderPage(const QString& route, const QStringList& details = {}, QWidget* parent = nullptr);

    const QString& route() const { return m_route; }
    const QStringList& details() const { return m_details; }

private:
    QString m_route;
    QStringList m_details;
};

}  // namespace talvine
