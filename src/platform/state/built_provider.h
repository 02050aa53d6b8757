#pragma once

#include "state/override.h"
#include "state/provider_base.h"
#include "state/provider_container.h"
#include "state/provider_element.h"

#include <memory>

namespace talvine::state {

// What every provider kind shares: the builder it hands (shared) to each element E it makes, an
// override that makes the elements with another builder, and the builder of a family's member
// with its key bound. A kind derives from BuiltProvider<its element> and names the builder of its
// families (FamilyBuilder<Key>): its element's builder with the key as the last argument.
template <class E> class BuiltProvider : public ProviderBase {
public:
    using Element = E;
    using Builder = typename E::Builder;

    explicit BuiltProvider(Builder builder, Lifetime lifetime = Lifetime::persistent,
                           const FamilyBase* family = nullptr)
        : ProviderBase(lifetime, family), m_builder(std::make_shared<const Builder>(std::move(builder)))
    {}

    std::unique_ptr<ProviderElementBase> createElement(ProviderContainer& container) const override
    {
        return makeElement(container, *this, m_builder);
    }

    // Builds this provider with `builder` in the container given this override.
    Override overrideWith(Builder builder) const
    {
        auto shared = std::make_shared<const Builder>(std::move(builder));
        return Override(this, [shared](ProviderContainer& container, const ProviderBase& provider) {
            return makeElement(container, provider, shared);
        });
    }

    static std::unique_ptr<ProviderElementBase> makeElement(ProviderContainer& container, const ProviderBase& provider,
                                                            std::shared_ptr<const Builder> builder)
    {
        return std::make_unique<Element>(container, provider, std::move(builder));
    }
    // The builder of a family's member: the family's builder called with the element's arguments
    // and then `key`.
    template <class FamilyBuilder, class Key> static Builder bind(std::shared_ptr<const FamilyBuilder> builder, Key key)
    {
        return [builder, key = std::move(key)](auto&... arguments) { return (*builder)(arguments..., key); };
    }

private:
    std::shared_ptr<const Builder> m_builder;
};

}  // namespace talvine::state
