#pragma once

// A wrap of choice pills that keeps one choice (single) or any number of choices (multiple).
// Values identify the options; labels are what the pills show.
//
//   auto* status = new AppChoiceGroup(AppChoiceGroup::Mode::single);
//   status->setOptions({{"all", "All"}, {"applied", "Applied"}, {"interview", "Interview"}});
//   status->setSelected({"all"});
//   connect(status, &AppChoiceGroup::selectionChanged, this, [=] { filter(status->selected()); });
// A single group does not let a tap clear its choice unless setAllowEmpty(true); a tap on the
// chosen pill of such a group clears it. setSelected() from code emits nothing.

#include "shared/widgets/form/app_choice_pill.h"

#include <QList>
#include <QStringList>
#include <QWidget>

#include <utility>

namespace talvine {

class WrapLayout;

class AppChoiceGroup : public QWidget {
    Q_OBJECT
public:
    enum class Mode { single, multiple };
    struct Option {
        QString value;
        QString label;
    };

    explicit AppChoiceGroup(Mode mode, const AppChoicePillStyle& style = AppChoicePillStyle::standard(),
                            QWidget* parent = nullptr);

    // Replaces the options; choices whose value is gone are dropped.
    void setOptions(const QList<Option>& options);
    // Options whose label is their value.
    void setOptions(const QStringList& values);
    QList<Option> options() const { return m_options; }

    void setAllowEmpty(bool allow) { m_allowEmpty = allow; }
    // The chosen values in the order of the options. A value that is not among the options is
    // kept (and reported) but no pill shows it.
    QStringList selected() const;
    void setSelected(const QStringList& values);

    AppChoicePill* pill(const QString& value) const;
    QList<AppChoicePill*> pills() const { return m_pills; }

signals:
    // A tap changed the choice.
    void selectionChanged();

private:
    void toggle(int index);
    void refreshPills();

    Mode m_mode;
    AppChoicePillStyle m_style;
    bool m_allowEmpty = false;
    QList<Option> m_options;
    QList<AppChoicePill*> m_pills;
    QStringList m_selected;
    WrapLayout* m_wrap;
};

}  // namespace talvine
