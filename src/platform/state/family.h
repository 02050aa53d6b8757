#pragma once

#include "state/override.h"
#include "state/provider_base.h"

#include <QHash>
#include <functional>
#include <memory>
#include <unordered_map>

namespace talvine::state {

namespace detail {

template <class Key> struct FamilyKeyHash {
    size_t operator()(const Key& key) const
    {
        if constexpr (requires { std::hash<Key>{}(key); })
            return std::hash<Key>{}(key);
        else
            return size_t(qHash(key, 0));
    }
};

}  // namespace detail

// A family of providers of one kind (Provider<T>, FutureProvider<T>, StreamProvider<T>,
// NotifierProvider<N>) keyed by a value: family(key) gives the provider for that key, the same
// one for equal keys (== and std::hash or qHash). The builder also receives the key.
// container.invalidate(family) invalidates every instance.
template <class Key, class Kind> class Family : public FamilyBase {
public:
    using Builder = typename Kind::template FamilyBuilder<Key>;

    explicit Family(Builder builder, Lifetime lifetime = Lifetime::persistent)
        : FamilyBase(lifetime), m_builder(std::make_shared<const Builder>(std::move(builder)))
    {}

    const Kind& operator()(const Key& key) const
    {
        auto it = m_members.find(key);
        if (it == m_members.end())
            it = m_members.emplace(key, std::make_unique<Member>(*this, key)).first;
        return *it->second;
    }

    // Builds every instance with `builder` in the container given this override.
    Override overrideWith(Builder builder) const
    {
        auto shared = std::make_shared<const Builder>(std::move(builder));
        return Override(this, [shared](ProviderContainer& container, const ProviderBase& provider) {
            const auto& member = static_cast<const Member&>(provider);
            return Kind::makeElement(container, provider,
                                     std::make_shared<const typename Kind::Builder>(Kind::bind(shared, member.key())));
        });
    }

private:
    class Member : public Kind {
    public:
        Member(const Family& family, const Key& key)
            : Kind(Kind::bind(family.m_builder, key), family.lifetime(), &family), m_key(key)
        {}
        const Key& key() const { return m_key; }

    private:
        Key m_key;
    };

    std::shared_ptr<const Builder> m_builder;
    mutable std::unordered_map<Key, std::unique_ptr<Member>, detail::FamilyKeyHash<Key>> m_members;
};

}  // namespace talvine::state
