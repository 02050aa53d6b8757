#pragma once

// The square location button over the job map (_MapControlButton): 44 by 44, an icon on the
// controls' fill, blue with a white icon while the position is shown, a spinner and no taps
// while it is being found.

#include "features/dashboard/presentation/widgets/worker/worker_jobs_style.h"
#include "shared/widgets/button/app_clickable.h"
#include "shared/widgets/paint/app_icon.h"

namespace talvine {

class AnimationController;

class MapControlButton : public AppClickable {
    Q_OBJECT
public:
    explicit MapControlButton(const AppIcon& icon, const ThemedStyle<JobMapStyle>& style = jobMapStyle(),
                              QWidget* parent = nullptr);

    void setActive(bool active);
    bool isActive() const { return m_active; }
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppIcon m_icon;
    const ThemedStyle<JobMapStyle>& m_style;
    AnimationController* m_ticker;
    bool m_active = false;
    bool m_busy = false;
};

}  // namespace talvine
