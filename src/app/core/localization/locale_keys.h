#pragma once

namespace talvine {

// Preference keys of the language choice.
struct LocaleKeys {
    static constexpr const char* kSelectedLocale = "selected_locale";
};

}  // namespace talvine
