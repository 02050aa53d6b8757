/*
 * Installs a new set of fakes before each test function and uninstalls them before freeing them
 * afterwards.
 */
#include "fake_plugins_test_case.h"

#include "core/di/app_plugins.h"

namespace talvine::testing {

void FakePluginsTestCase::init()
{
    m_plugins = std::make_unique<FakePlugins>();
    AppPlugins::install(&m_plugins->registry);
}

void FakePluginsTestCase::cleanup()
{
    AppPlugins::install(nullptr);
    m_plugins.reset();
}

}  // namespace talvine::testing
