#pragma once

// Where this build tree's test backend answers: the backend that the CTest fixture "LocalBackend"
// starts (CTest gives every test its address).

#include <QString>
#include <QUrl>

namespace talvine::testing {

inline QUrl testBackendUrl()
{
    const QString address = qEnvironmentVariable("TALVINE_TEST_BACKEND_URL");
    return QUrl(address.isEmpty() ? QStringLiteral("http://127.0.0.1:24329") : address);
}

}  // namespace talvine::testing
