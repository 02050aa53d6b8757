#pragma once

#include <functional>
#include <memory>

namespace talvine::state {

class ProviderBase;
class ProviderContainer;
class ProviderElementBase;

// Replaces how one provider (or every instance of one family) is built in one container; made
// by a provider's overrideWith()/overrideWithValue() or a family's overrideWith(). For tests.
class Override {
public:
    using ElementFactory = std::function<std::unique_ptr<ProviderElementBase>(ProviderContainer&, const ProviderBase&)>;

    Override(const void* target, ElementFactory factory) : m_target(target), m_factory(std::move(factory)) {}

    // The provider or family replaced.
    const void* target() const { return m_target; }
    const ElementFactory& factory() const { return m_factory; }

private:
    const void* m_target;
    ElementFactory m_factory;
};

}  // namespace talvine::state
