#pragma once

#include <memory>

namespace talvine::state {

class ProviderContainer;
class ProviderElementBase;

// How long a provider's state lives in a container.
enum class Lifetime {
    // Built on first use, kept until invalidated or the container goes.
    persistent,
    // Disposed as soon as nothing listens to it any more (no watching provider, no subscription),
    // unless its build called ref.keepAlive(): then it stays until invalidated.
    autoDispose,
};

// Common base of the families (Family<Key, Kind>): what the container needs to invalidate a
// family as a whole and to apply a family override.
class FamilyBase {
public:
    explicit FamilyBase(Lifetime lifetime) : m_lifetime(lifetime) {}
    virtual ~FamilyBase() = default;
    FamilyBase(const FamilyBase&) = delete;
    FamilyBase& operator=(const FamilyBase&) = delete;

    Lifetime lifetime() const { return m_lifetime; }

private:
    Lifetime m_lifetime;
};

// A provider descriptor: an immutable, usually global, object that says how to build one piece of
// state. It is identified by its address; the state itself lives in a ProviderContainer.
class ProviderBase {
public:
    explicit ProviderBase(Lifetime lifetime, const FamilyBase* family = nullptr)
        : m_lifetime(lifetime), m_family(family)
    {}
    virtual ~ProviderBase() = default;
    ProviderBase(const ProviderBase&) = delete;
    ProviderBase& operator=(const ProviderBase&) = delete;

    Lifetime lifetime() const { return m_lifetime; }
    bool isAutoDispose() const { return m_lifetime == Lifetime::autoDispose; }
    // The family this provider is the instance of, or nullptr.
    const FamilyBase* family() const { return m_family; }

    // The container's record of this provider, with the provider's own builder.
    virtual std::unique_ptr<ProviderElementBase> createElement(ProviderContainer& container) const = 0;

private:
    Lifetime m_lifetime;
    const FamilyBase* m_family;
};

}  // namespace talvine::state
