#pragma once

#include <QGenericPlugin>

// Loaded into a program under measurement by Qt itself (QT_QPA_GENERIC_PLUGINS=talvineframeprobe
// with the probe's folder on QT_PLUGIN_PATH), so the runner and the bare window are measured the
// same way and neither carries code for it. When the first window has been painted and put on
// screen, it appends the time since TALVINE_FRAME_PROBE_T0 (microseconds since the epoch, taken
// just before the program was started) in milliseconds to the file TALVINE_FRAME_PROBE_OUT.
//
// With TALVINE_FRAME_PROBE_SCREEN=<screen>:<item> it waits instead for a painted frame that shows
// the widget named <screen> with at least one widget named <item> inside it and no widget whose
// class name holds "Skeleton" visible there (the screen with its data, nothing still loading).
class FrameProbePlugin final : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "frame_probe.json")
public:
    QObject* create(const QString& key, const QString& specification) override;
};
