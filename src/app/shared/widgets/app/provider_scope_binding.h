#pragma once

// Binds a widget to the state container of the provider scope it is placed under, once. A page
// that the router builds has no parent yet, and with several application roots alive (tests) the
// most recently made scope is not necessarily its own; so the binding waits until the widget sits
// in its tree: when it is given a parent under a scope, or at the latest when it is first shown
// (then, with no scope above it, to the scope ProviderScope::of answers).
//
//   ChatScreen::ChatScreen(QWidget* parent) : QWidget(parent)
//   {
//       ... build the widgets ...
//       bindToProviderScope(this, [this](state::ProviderContainer& container) { bind(container); });
//   }
// The callback runs at once when the widget is already under a scope.

#include <QWidget>

#include <functional>

namespace talvine {

namespace state {
class ProviderContainer;
}

void bindToProviderScope(QWidget* widget, std::function<void(state::ProviderContainer&)> bind);

}  // namespace talvine
