#pragma once

// An X display of the test's own (Xvfb), for running the real program in a real window: the
// offscreen platform opens no links, a desktop's does.

#include "test_service_process.h"

#include <QProcess>
#include <QString>

namespace talvine::testing {

class VirtualDisplay {
public:
    VirtualDisplay() = default;
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // Starts the server on a free display number; false (with the reason in error()) when that
    // fails.
    bool start();
    void stop();
    QString error() const { return m_error; }
    // What DISPLAY names for a program on it (":N").
    QString name() const { return m_name; }

private:
    TestServiceProcess m_server;
    QString m_name;
    QString m_error;
};

}  // namespace talvine::testing
