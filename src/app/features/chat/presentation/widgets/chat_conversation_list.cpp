/*
 * Shows conversation summaries through an AsyncList. The constructor sets up the skeleton and
 * empty faces. setValue stores the rows and gives the list the value, a key from other_id, and
 * functions that create or refresh a ChatConversationTile from a row. A tap reaches select, which
 * finds the tapped tile's index among the list's tiles and emits the summary at that index in
 * m_rows, so tile order and m_rows must stay in step.
 */
#include "features/chat/presentation/widgets/chat_conversation_list.h"

#include "features/chat/presentation/widgets/chat_conversation_tile.h"
#include "shared/models/row_reader.h"
#include "shared/models/row_value_rules.h"
#include "shared/widgets/app/async_list.h"
#include "shared/widgets/layout/keyed_tile_list.h"
#include "shared/widgets/layout/layout_builders.h"
#include "shared/widgets/loading/app_skeletonizer.h"
#include "shared/widgets/loading/content_skeletons.h"
#include "shared/widgets/paint/app_icon_view.h"
#include "shared/widgets/paint/app_text.h"

#include <QScrollArea>

namespace talvine {
namespace {

// What a tile shows of a summary.
struct TileTexts {
    QString otherId;
    QString name;
    QString preview;
    QString time;
    QString avatarUrl;
    QString avatarVersion;
    bool unread = false;
};

TileTexts tileTextsOf(const QJsonObject& row)
{
    TileTexts t;
    t.otherId = rowTextForm(row, "other_id");
    const std::optional<QString> name = rowrules::textForm(row.value(QLatin1StringView("other_name")));
    // The name falls back to the counterpart id, then to "Unknown" when both are missing; for
    // example, {other_id:"u1"} shows "u1".
    t.name = name ? *name : (!t.otherId.isEmpty() ? t.otherId : QStringLiteral("Unknown"));
    t.preview = rowTextForm(row, "preview");
    // The date part of the ISO time; a shorter text whole.
    t.time = rowTextForm(row, "created_at").left(10);
    t.avatarUrl = rowTextForm(row, "other_avatar_url");
    t.avatarVersion = rowTextForm(row, "other_avatar_updated_at");
    // A missing or non-boolean has_unread reads as false.
    t.unread = row.value(QLatin1StringView("has_unread")).toBool(false);
    return t;
}

void showSummary(ChatConversationTile& tile, const QJsonObject& row)
{
    const TileTexts t = tileTextsOf(row);
    tile.setConversation(t.name, t.preview, t.time, t.avatarUrl, t.avatarVersion, t.unread);
}

}  // namespace

ChatConversationList::ChatConversationList(const ChatConversationListStyle& style, QWidget* parent)
    : QWidget(parent), m_list(new AsyncList(style.list))
{
    using namespace layout;
    setObjectName(QStringLiteral("ChatConversationList"));
    setAttribute(Qt::WA_TranslucentBackground);

    auto* skeletonRows = new QWidget;
    QBoxLayout* skeletonColumn = setColumn(skeletonRows, {}, {.spacing = style.list.spacing});
    // The style's skeletonRows sets how many placeholder rows the loading face shows.
    for (int i = 0; i < style.skeletonRows; ++i)
        append(skeletonColumn, {new ConversationRowSkeleton});
    m_list->setSkeleton(column({new AppSkeletonizer(skeletonRows), stretch()}));

    auto* emptyIcon = new AppIconView(AppIcon::material(QStringLiteral("chat_bubble_outline")), style.emptyIconSize);
    emptyIcon->setColorFunction([role = style.emptyIcon](const QWidget* w) { return AppTextStyle::colorFor(role, w); });
    auto* emptyText = new AppText(QStringLiteral("No conversations yet"), style.emptyLine, Qt::AlignHCenter);
    m_list->setEmptyFace(column({aligned(emptyIcon, Qt::AlignHCenter), gap(style.emptyIconGap), emptyText}));

    m_list->scrollArea()->setObjectName(QStringLiteral("chat-conversation-list"));
    setContent(this, m_list);
}

void ChatConversationList::setValue(const state::AsyncValue<QList<QJsonObject>>& value)
{
    // A list once shown stays while the summaries reload, and also when a later fetch failed.
    const QList<QJsonObject>* rows = value.value();
    // When the value carries rows, they are stored and passed on as plain data. A loading or
    // failed value that still holds the last rows therefore shows those rows instead of the
    // skeleton or error face; without rows, the value passes unchanged.
    if (rows)
        m_rows = *rows;
    m_list->setValue(
        rows ? state::AsyncValue<QList<QJsonObject>>::data(*rows) : value,
        [](const QJsonObject& row) { return rowTextForm(row, "other_id"); },
        [this](const QJsonObject& row) {
            auto* tile = new ChatConversationTile;
            showSummary(*tile, row);
            // The tile is captured, not its row, so a tap always selects whatever summary now sits
            // at that tile's index.
            connect(tile, &ChatConversationTile::tapped, this, [this, tile] { select(tile); });
            return tile;
        },
        showSummary);
}

ChatConversationList::View ChatConversationList::view() const
{
    // Skeleton falls out of the switch and reports loading.
    switch (m_list->face()) {
    case AsyncList::Face::skeleton:
        break;
    case AsyncList::Face::error:
        return View::error;
    case AsyncList::Face::empty:
        return View::empty;
    case AsyncList::Face::rows:
        return View::list;
    }
    return View::loading;
}

QString ChatConversationList::errorText() const
{
    return m_list->face() == AsyncList::Face::error ? m_list->messageText()->text() : QString();
}

KeyedTileList* ChatConversationList::tiles() const
{
    return m_list->rows();
}

QScrollArea* ChatConversationList::scrollArea() const
{
    return m_list->scrollArea();
}

int ChatConversationList::bottomSpace() const
{
    return m_list->bottomInset();
}

void ChatConversationList::select(QWidget* tile)
{
    const qsizetype index = m_list->rows()->tiles().indexOf(tile);
    // Emits nothing for a tile not in the list or an index past the stored rows.
    if (index < 0 || index >= m_rows.size())
        return;
    const TileTexts t = tileTextsOf(m_rows.at(index));
    emit conversationSelected(t.avatarUrl, t.name, t.otherId, t.avatarVersion);
}

}  // namespace talvine
