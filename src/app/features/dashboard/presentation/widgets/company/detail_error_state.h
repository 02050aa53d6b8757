#pragma once

// A failed load of a detail screen: the message centred and a "Retry" button under it.
//
//   auto* error = new DetailErrorState;
//   error->setMessage(describe(failure));
//   connect(error, &DetailErrorState::retryRequested, this, [this] { retry(); });

#include <QWidget>

namespace talvine {

class AppButton;
class AppText;

class DetailErrorState : public QWidget {
    Q_OBJECT
public:
    explicit DetailErrorState(QWidget* parent = nullptr);
    void setMessage(const QString& message);
    AppText* messageText() const { return m_message; }
    AppButton* retryButton() const { return m_retry; }

signals:
    void retryRequested();

private:
    AppText* m_message;
    AppButton* m_retry;
};

}  // namespace talvine
