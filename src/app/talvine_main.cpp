/*
 * Entry point that takes the engine host and passes it on to runApplication.
 */
#include "talvine_app_export.h"

#include "main.h"

namespace talvine {

void main(plugins::EngineHost& host)
{
    runApplication(host);
}

}  // namespace talvine
