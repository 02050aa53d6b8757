#include "features/chat/presentation/widgets/chat_conversation_list.h"

#include "core/theme/app_spacing.h"
#include "core/theme/app_text_style.h"
#include "features/chat/presentation/widgets/chat_conversation_tile.h"
#include "shared/models/row_reader.h"
#include "shared/models/row_value_rules.h"
#include "shared/widgets/layout/keyed_tile_list.h"
#include "shared/widgets/layout/layout_builders.h"
#include "shared/widgets/layout/window_resize_follower.h"
#include "shared/widgets/loading/app_skeletonizer.h"
#include "shared/widgets/loading/content_skeletons.h"
#include "shared/widgets/nav/dashboard_shell_scaffold.h"
#include "shared/widgets/paint/app_icon_view.h"
#include "shared/widgets/paint/app_text.h"

#include <QScrollArea>
#include <QStackedLayout>

namespace talvine {
namespace {

constexpr int kEmptyIconSize = 48;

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
    t.name = name ? *name : (!t.otherId.isEmpty() ? t.otherId : QStringLiteral("Unknown"));
    t.preview = rowTextForm(row, "preview");
    // The date part of the ISO time; a shorter text whole.
    t.time = rowTextForm(row, "created_at").left(10);
    t.avatarUrl = rowTextForm(row, "other_avatar_url");
    t.avatarVersion = rowTextForm(row, "other_avatar_updated_at");
    t.unread = row.value(QLatin1StringView("has_unread")).toBool(false);
    return t;
}

QMargins outerSpace(int bottom)
{
    return QMargins(ChatConversationList::kSideSpace, ChatConversationList::kTopSpace, ChatConversationList::kSideSpace,
                    bottom);
}

}  // namespace

ChatConversationList::ChatConversationList(QWidget* parent) : QWidget(parent)
{
    using namespace layout;
    setObjectName(QStringLiteral("ChatConversationList"));
    setAttribute(Qt::WA_TranslucentBackground);

    auto* skeletonRows = new QWidget;
    auto* skeletonColumn = setColumn(skeletonRows, {}, {.spacing = kTileSpacing});
    for (int i = 0; i < kSkeletonRows; ++i)
        append(skeletonColumn, {new ConversationRowSkeleton});
    m_loading = column({new AppSkeletonizer(skeletonRows), stretch()}, {.padding = outerSpace(m_bottomSpace)});

    m_errorText = new AppText(QString(), TextRole::secondary, Qt::AlignHCenter);
    m_error
        = column({stretch(), m_errorText, stretch()}, {.padding = QMargins(AppSpacing::x3l, 0, AppSpacing::x3l, 0)});

    auto* emptyIcon = new AppIconView(AppIcon::material(QStringLiteral("chat_bubble_outline")), kEmptyIconSize);
    emptyIcon->setColorFunction([](const QWidget* w) { return AppTextStyle::colorFor(TextColorRole::tertiary, w); });
    auto* emptyText = new AppText(QStringLiteral("No conversations yet"),
                                  AppTextStyle(TextRole::lead).withLineHeight(0).withColor(TextColorRole::tertiary),
                                  Qt::AlignHCenter);
    m_empty = column({stretch(), aligned(emptyIcon, Qt::AlignHCenter), gap(AppSpacing::lg), emptyText, stretch()});

    m_tiles = new KeyedTileList;
    m_tiles->setSpacing(kTileSpacing);
    m_scroll = scrollColumn({m_tiles}, outerSpace(m_bottomSpace));
    m_scroll->setObjectName(QStringLiteral("chat-conversation-list"));

    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    for (QWidget* page : {m_loading, m_error, m_empty, static_cast<QWidget*>(m_scroll)})
        m_stack->addWidget(page);
    m_stack->setCurrentWidget(m_loading);

    new WindowResizeFollower(
        this, [this] { applyBottomSpace(); }, [this] { applyBottomSpace(); });
}

void ChatConversationList::setValue(const state::AsyncValue<QList<QJsonObject>>& value)
{
    // A list once shown stays while the summaries reload; an error shows only without one.
    if (const QList<QJsonObject>* rows = value.value()) {
        showRows(*rows);
    } else if (value.carriesError()) {
        m_errorText->setText(QStringLiteral("Error: ") + value.errorMessage());
        showView(View::error);
    } else {
        showView(View::loading);
    }
}

QString ChatConversationList::errorText() const
{
    return m_errorText->text();
}

void ChatConversationList::showView(View view)
{
    m_view = view;
    switch (view) {
    case View::loading:
        m_stack->setCurrentWidget(m_loading);
        break;
    case View::error:
        m_stack->setCurrentWidget(m_error);
        break;
    case View::empty:
        m_stack->setCurrentWidget(m_empty);
        break;
    case View::list:
        m_stack->setCurrentWidget(m_scroll);
        break;
    }
}

void ChatConversationList::showRows(const QList<QJsonObject>& rows)
{
    m_rows = rows;
    m_tiles->setRows(
        rows, [](const QJsonObject& row) { return rowTextForm(row, "other_id"); },
        [this](const QJsonObject& row) {
            auto* tile = new ChatConversationTile;
            const TileTexts t = tileTextsOf(row);
            tile->setConversation(t.name, t.preview, t.time, t.avatarUrl, t.avatarVersion, t.unread);
            connect(tile, &ChatConversationTile::tapped, this, [this, tile] { select(tile); });
            return tile;
        },
        [](ChatConversationTile& tile, const QJsonObject& row) {
            const TileTexts t = tileTextsOf(row);
            tile.setConversation(t.name, t.preview, t.time, t.avatarUrl, t.avatarVersion, t.unread);
        });
    showView(rows.isEmpty() ? View::empty : View::list);
}

void ChatConversationList::select(QWidget* tile)
{
    const qsizetype index = m_tiles->tiles().indexOf(tile);
    if (index < 0 || index >= m_rows.size())
        return;
    const TileTexts t = tileTextsOf(m_rows.at(index));
    emit conversationSelected(t.avatarUrl, t.name, t.otherId, t.avatarVersion);
}

void ChatConversationList::applyBottomSpace()
{
    const int bottom = appBottomNavReservedHeight(this) > 0 ? kBottomSpaceOverBar : kBottomSpace;
    if (bottom == m_bottomSpace)
        return;
    m_bottomSpace = bottom;
    m_loading->layout()->setContentsMargins(outerSpace(bottom));
    m_scroll->widget()->layout()->setContentsMargins(outerSpace(bottom));
}

}  // namespace talvine
