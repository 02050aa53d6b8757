#pragma once

namespace talvine::plugins {
class EngineHost;
}

namespace talvine {

// Starts the application: initialises it and hands the root widget to the host.
void runApplication(plugins::EngineHost& host);

}  // namespace talvine
