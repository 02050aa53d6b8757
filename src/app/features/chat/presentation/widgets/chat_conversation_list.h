#pragma once

// The conversation list of the Chat tab, by the state of the conversation summaries: six
// placeholder rows before the first list, "Error: <error>" when the first list failed, a chat
// bubble over "No conversations yet" for an empty list, else one tile per summary in the given
// order (tiles kept by counterpart across new lists and updated in place, the scroll position
// with them). A list once shown stays, also when a later fetch fails. Its last tile stays clear of
// the floating bottom bar of narrow windows.
//
//   auto* list = new ChatConversationList;
//   container.listen(chatConversationsProvider, list, [list](const auto& value) { list->setValue(value); },
//                    {.fireImmediately = true});
//   connect(list, &ChatConversationList::conversationSelected, this, &Screen::open);

#include "features/chat/presentation/widgets/chat_style.h"
#include "state/async_value.h"

#include <QJsonObject>
#include <QList>
#include <QWidget>

class QScrollArea;

namespace talvine {

class AsyncList;
class KeyedTileList;

class ChatConversationList : public QWidget {
    Q_OBJECT
public:
    enum class View { loading, error, empty, list };

    explicit ChatConversationList(const ChatConversationListStyle& style = chatConversationListStyle(),
                                  QWidget* parent = nullptr);

    void setValue(const state::AsyncValue<QList<QJsonObject>>& value);

    View view() const;
    // The text of the error view.
    QString errorText() const;
    // The summaries shown, and their tiles (ChatConversationTile) in the same order.
    const QList<QJsonObject>& rows() const { return m_rows; }
    KeyedTileList* tiles() const;
    QScrollArea* scrollArea() const;
    // The space below the last tile now.
    int bottomSpace() const;
    AsyncList* asyncList() const { return m_list; }

signals:
    // A tile was tapped: the counterpart's avatar address, name, id and avatar version (each
    // empty when the summary has none).
    void conversationSelected(const QString& avatarUrl, const QString& name, const QString& otherId,
                              const QString& avatarVersion);

private:
    void select(QWidget* tile);

    QList<QJsonObject> m_rows;
    AsyncList* m_list;
};

}  // namespace talvine
