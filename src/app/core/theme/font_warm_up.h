#pragma once

#include <QObject>
#include <QTimer>

namespace talvine {

// Loads the font engines of the text roles and of the icon font ahead of their first text, one
// on each turn of the event loop, on the thread it lives on (each thread keeps font engines of
// its own): a start spends its waits on them, so the first screen with text does not load them
// while it is built and painted. Ends by itself when all are loaded, or when destroyed.
class FontWarmUp final : public QObject {
public:
    explicit FontWarmUp(QObject* parent = nullptr);

    void start();

private:
    static int stepCount();
    bool finished() const { return m_next >= stepCount(); }
    void step();

    QTimer m_turn;
    int m_next = 0;
};

}  // namespace talvine
