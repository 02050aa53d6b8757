#pragma once

#include <QWidget>

namespace talvine::router {

// The router's own error page: what went wrong and at which location.
class RouterErrorPage : public QWidget {
    Q_OBJECT

public:
    RouterErrorPage(const QString& location, const QString& reason, QWidget* parent = nullptr);

    QString location() const { return m_location; }
    QString reason() const { return m_reason; }

private:
    QString m_location;
    QString m_reason;
};

}  // namespace talvine::router
