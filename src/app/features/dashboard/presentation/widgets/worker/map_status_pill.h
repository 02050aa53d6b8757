#pragma once

// The pill over the job map with its counts ("12 open jobs · 4 map points"), on the theme's
// overlay surface. It takes no taps; it fits its text.

#include "features/dashboard/presentation/widgets/worker/worker_jobs_style.h"

#include <QWidget>

namespace talvine {

class AppText;

class MapStatusPill : public QWidget {
    Q_OBJECT
public:
    explicit MapStatusPill(const ThemedStyle<JobMapStyle>& style = jobMapStyle(), QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const ThemedStyle<JobMapStyle>& m_style;
    AppText* m_text;
};

}  // namespace talvine
