#pragma once

namespace talvine {

// The brightness of a colour scheme.
enum class Brightness { light, dark };

}  // namespace talvine
