#pragma once

// The conversation list of the Chat tab, by the state of the conversation summaries: six
// placeholder rows before the first list, "Error: <error>" when the first list failed, "No
// conversations yet" for an empty list, else one tile per summary in the given order (tiles kept
// by counterpart across new lists, the scroll position with them). Its last tile stays clear of
// the floating bottom bar of narrow windows.
//
//   auto* list = new ChatConversationList;
//   container.listen(chatConversationsProvider, list, [list](const auto& value) { list->setValue(value); },
//                    {.fireImmediately = true});
//   connect(list, &ChatConversationList::conversationSelected, this, &Screen::open);

#include "state/async_value.h"

#include <QJsonObject>
#include <QList>
#include <QWidget>

class QScrollArea;
class QStackedLayout;

namespace talvine {

class AppText;
class KeyedTileList;

class ChatConversationList : public QWidget {
    Q_OBJECT
public:
    enum class View { loading, error, empty, list };

    static constexpr int kSideSpace = 16;
    static constexpr int kTopSpace = 8;
    static constexpr int kTileSpacing = 8;
    // Below the last tile: over the floating bottom bar, or else.
    static constexpr int kBottomSpaceOverBar = 120;
    static constexpr int kBottomSpace = 24;
    static constexpr int kSkeletonRows = 6;

    explicit ChatConversationList(QWidget* parent = nullptr);

    void setValue(const state::AsyncValue<QList<QJsonObject>>& value);

    View view() const { return m_view; }
    // The text of the error view.
    QString errorText() const;
    // The summaries shown, and their tiles (ChatConversationTile) in the same order.
    const QList<QJsonObject>& rows() const { return m_rows; }
    KeyedTileList* tiles() const { return m_tiles; }
    QScrollArea* scrollArea() const { return m_scroll; }
    // The space below the last tile now.
    int bottomSpace() const { return m_bottomSpace; }

signals:
    // A tile was tapped: the counterpart's avatar address, name, id and avatar version (each
    // empty when the summary has none).
    void conversationSelected(const QString& avatarUrl, const QString& name, const QString& otherId,
                              const QString& avatarVersion);

private:
    void showView(View view);
    void showRows(const QList<QJsonObject>& rows);
    void select(QWidget* tile);
    void applyBottomSpace();

    View m_view = View::loading;
    QList<QJsonObject> m_rows;
    int m_bottomSpace = kBottomSpace;
    QStackedLayout* m_stack;
    QWidget* m_loading;
    QWidget* m_error;
    QWidget* m_empty;
    AppText* m_errorText;
    QScrollArea* m_scroll;
    KeyedTileList* m_tiles;
};

}  // namespace talvine
