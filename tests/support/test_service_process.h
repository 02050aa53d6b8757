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
};

}  // namespace talvine::testing
