#pragma once

// Lays widgets out in runs from left to right, starting a new run when the next one does not fit
// (chips, skill tags).
//
//   auto* chips = new WrapLayout(/*spacing=*/8, /*runSpacing=*/8);
//   chips->addWidget(pill);
//   container->setLayout(chips);
// Each widget keeps its preferred size (narrowed to the width when it is wider); runs are
// aligned to the start, or centred with setRunAlignment(Qt::AlignHCenter).

#include <QLayout>
#include <QList>

namespace talvine {

class WrapLayout : public QLayout {
    Q_OBJECT
public:
    explicit WrapLayout(int spacing = 0, int runSpacing = 0, QWidget* parent = nullptr);
    ~WrapLayout() override;

    void setRunAlignment(Qt::Alignment alignment);
    int spacing() const override { return m_spacing; }
    void setSpacing(int spacing) override;
    int runSpacing() const { return m_runSpacing; }

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    int arrange(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> m_items;
    int m_spacing;
    int m_runSpacing;
    Qt::Alignment m_runAlignment = Qt::AlignLeft;
};

}  // namespace talvine
