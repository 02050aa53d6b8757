#pragma once

#include "fake_plugins.h"

#include <QObject>

#include <memory>

namespace talvine::testing {

// A test case whose every test function runs with fresh fake plugins installed as the app's
// plugins (AppPlugins), and with none installed once it is over. Derive the test class from it
// and reach the fakes of the running function through plugins():
//
//   class TestThemeProvider : public testing::FakePluginsTestCase {
//       Q_OBJECT
//   private slots:
//       void restore() { plugins().preferences->values.insert("theme_mode", "dark"); ... }
//   };
class FakePluginsTestCase : public QObject {
    Q_OBJECT
protected:
    FakePlugins& plugins() { return *m_plugins; }

private slots:
    void init();
    void cleanup();

private:
    std::unique_ptr<FakePlugins> m_plugins;
};

}  // namespace talvine::testing
