#pragma once

#include "state/provider_container.h"

#include <QPointer>
#include <QWidget>

namespace talvine {

// The widget that holds the state container of everything below it. Widgets inside find it with
// containerOf(this); a page gets its container from the route table that builds it, since it is
// made before it has a parent.
class ProviderScope : public QWidget {
public:
    explicit ProviderScope(state::ContainerOptions options = {}, QWidget* parent = nullptr);
    // Destroys the child first, so no widget outlives the container it listens to.
    ~ProviderScope() override;

    state::ProviderContainer& container() { return m_container; }

    // Shows `child` as the scope's whole content (the scope owns it; a previous child is deleted).
    void setChild(QWidget* child);
    QWidget* child() const { return m_child; }

    // The nearest scope above `widget` (the widget itself included), or none.
    static ProviderScope* of(const QWidget* widget);
    static state::ProviderContainer* containerOf(const QWidget* widget);

private:
    state::ProviderContainer m_container;
    QPointer<QWidget> m_child;
};

}  // namespace talvine
