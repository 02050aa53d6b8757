#pragma once

#include <QGenericPlugin>

// Loaded into the real program by Qt itself (QT_QPA_GENERIC_PLUGINS=talvinetestprobe with the
// probe's folder on QT_PLUGIN_PATH), so a test can use the program as a person does without the
// program carrying anything for it. Ten times a second it looks at the program's windows:
//
// - TALVINE_TEST_PROBE_SCREENS="LoginScreen,WorkerHomeScreen:recentApplicationCard": each time a
//   widget of that name becomes shown (with at least one widget named after the colon inside it
//   and no skeleton still loading there), the line "shown <name>" is appended to the file
//   TALVINE_TEST_PROBE_OUT; "hidden <name>" when it no longer is.
// - TALVINE_TEST_PROBE_CLICKS="English|Continue|Profile@WorkerHomeScreen": the buttons of those
//   accessible names are clicked one after the other, each once it is shown and enabled, and
//   after the screen named behind an @ has been shown ("clicked <name>").
class TestProbePlugin final : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "test_probe.json")
public:
    QObject* create(const QString& key, const QString& specification) override;
};
