#pragma once

// What a probe loaded into the program takes as a screen on display: a shown widget of that name
// holding a shown widget named `item` (when one is named) and no skeleton still loading there.
// The start benchmark's frame probe and the tests' probe read the program the same way.

#include <QApplication>
#include <QLatin1String>
#include <QWidget>

namespace talvine::probe {

inline bool shown(const QWidget* widget)
{
    return widget->isVisible() && !widget->visibleRegion().isEmpty();
}

inline QWidget* readyScreen(const QString& screen, const QString& item)
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        for (QWidget* candidate : top->findChildren<QWidget*>(screen)) {
            if (!shown(candidate))
                continue;
            bool hasItem = item.isEmpty();
            bool loading = false;
            for (QWidget* inside : candidate->findChildren<QWidget*>()) {
                if (!inside->isVisible())
                    continue;
                if (QLatin1String(inside->metaObject()->className()).contains(QLatin1String("Skeleton")))
                    loading = true;
                if (inside->objectName() == item)
                    hasItem = true;
            }
            if (hasItem && !loading)
                return candidate;
        }
    }
    return nullptr;
}

}  // namespace talvine::probe
