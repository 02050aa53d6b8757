/*
 * Keeps a list of options, one AppChoicePill per option in the same order inside a wrap layout,
 * and a list of chosen values. Taps go through toggle, which applies the single or multiple rule
 * and emits selectionChanged. setOptions and setSelected only refresh the pills. refreshPills
 * indexes m_pills by option index, so the two lists must stay the same length.
 */
#include "shared/widgets/form/app_choice_group.h"

#include "shared/widgets/layout/wrap_layout.h"

namespace talvine {

AppChoiceGroup::AppChoiceGroup(Mode mode, const AppChoicePillStyle& style, QWidget* parent)
    : QWidget(parent), m_mode(mode), m_style(style), m_wrap(new WrapLayout(8, 8, this))
{
    m_wrap->setContentsMargins(0, 0, 0, 0);
}

void AppChoiceGroup::setOptions(const QList<Option>& options)
{
    // The old pills are deleted before new ones are built; m_selected is not touched here.
    qDeleteAll(m_pills);
    m_pills.clear();
    m_options = options;
    for (int i = 0; i < m_options.size(); ++i) {
        auto* pill = new AppChoicePill(m_options[i].label, m_style, this);
        // Each pill captures its own index, which stays valid until the next setOptions replaces
        // every pill.
        connect(pill, &AppClickable::clicked, this, [this, i] { toggle(i); });
        m_wrap->addWidget(pill);
        m_pills.append(pill);
    }
    refreshPills();
}

void AppChoiceGroup::setOptions(const QStringList& values)
{
    QList<Option> options;
    for (const QString& value : values)
        options.append({value, value});
    setOptions(options);
}

QStringList AppChoiceGroup::selected() const
{
    QStringList ordered;
    for (const Option& option : m_options) {
        if (m_selected.contains(option.value))
            ordered.append(option.value);
    }
    // Chosen values with no matching option follow, in the order they were chosen.
    for (const QString& value : m_selected) {
        if (!ordered.contains(value))
            ordered.append(value);
    }
    return ordered;
}

void AppChoiceGroup::setSelected(const QStringList& values)
{
    m_selected.clear();
    for (const QString& value : values) {
        if (!m_selected.contains(value))
            m_selected.append(value);
    }
    // Duplicates are removed first; a single group then keeps only the first value, so {"a", "b"}
    // becomes {"a"}.
    if (m_mode == Mode::single && m_selected.size() > 1)
        m_selected = {m_selected.first()};
    refreshPills();
}

AppChoicePill* AppChoiceGroup::pill(const QString& value) const
{
    for (int i = 0; i < m_options.size(); ++i) {
        if (m_options[i].value == value)
            return m_pills[i];
    }
    return nullptr;
}

void AppChoiceGroup::toggle(int index)
{
    const QString value = m_options[index].value;
    const bool chosen = m_selected.contains(value);
    if (m_mode == Mode::single) {
        // In single mode a tap on the chosen pill returns without emitting unless empty is
        // allowed, in which case it clears the choice.
        if (chosen && !m_allowEmpty)
            return;
        m_selected = chosen ? QStringList() : QStringList{value};
    } else if (chosen) {
        m_selected.removeAll(value);
    } else {
        m_selected.append(value);
    }
    refreshPills();
    emit selectionChanged();
}

void AppChoiceGroup::refreshPills()
{
    for (int i = 0; i < m_options.size(); ++i)
        m_pills[i]->setSelected(m_selected.contains(m_options[i].value));
}

}  // namespace talvine
