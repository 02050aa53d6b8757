#pragma once

// A service a test starts for itself (a bus, a display, a desktop daemon): a QProcess that the
// kernel ends when the test process ends, so a test that crashes or is killed leaves none behind.

#include <QProcess>

#include <csignal>
#include <sys/prctl.h>

namespace talvine::testing {

class TestServiceProcess : public QProcess {
public:
    TestServiceProcess()
    {
        setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    }
    ~TestServiceProcess() override { end(); }

    // Asks the program to end and waits for it; one that does not within `graceMs` is killed.
    void end(int graceMs = 5000)
    {
        if (state() == QProcess::NotRunning)
            return;
        terminate();
        if (!waitForFinished(graceMs)) {
            kill();
            waitForFinished();
        }
    }
};

}  // namespace talvine::testing
