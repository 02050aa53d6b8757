#pragma once

#include <QString>

#include <optional>

namespace talvine {

// Whether the signed-in user differs between two auth states: true when the ids differ, false
// when they are equal (two signed-out states are the same "user").
bool didAuthUserChange(const std::optional<QString>& previous, const std::optional<QString>& next);

// The key of one user's application subtree: "session-", the generation, "-", then the user id,
// or "signed-out" without a user.
QString sessionGenerationKey(int generation, const std::optional<QString>& userId);

}  // namespace talvine
