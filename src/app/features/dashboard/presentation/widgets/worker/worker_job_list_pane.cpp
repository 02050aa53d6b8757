#include "features/dashboard/presentation/widgets/worker/worker_job_list_pane.h"

#include "core/theme/app_spacing.h"
#include "features/dashboard/presentation/widgets/worker/worker_job_card.h"
#include "shared/models/row_value_rules.h"
#include "shared/widgets/app/async_faces.h"
#include "shared/widgets/layout/keyed_tile_list.h"
#include "shared/widgets/layout/layout_builders.h"
#include "shared/widgets/loading/app_skeletonizer.h"
#include "shared/widgets/loading/content_skeletons.h"
#include "shared/widgets/paint/app_text.h"

#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace talvine {

namespace {

QString jobIdOf(const QJsonObject& job)
{
    return rowrules::textForm(job.value(QStringLiteral("id"))).value_or(QString());
}

}  // namespace

WorkerJobListPane::WorkerJobListPane(state::ProviderContainer& container, const WorkerJobFilter& filter,
                                     QString emptyText, bool savedMode, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_filter(filter),
      m_emptyText(std::move(emptyText)),
      m_savedMode(savedMode)
{
    using namespace layout;
    m_message = new AppText(QString(), TextRole::secondary, Qt::AlignCenter);
    m_list = new KeyedTileList;
    m_list->setSpacing(AppSpacing::md);
    m_scroll = scrollColumn({m_list}, QMargins(0, 0, 0, kBottomRoom));
    m_faces = new QStackedLayout(this);
    m_faces->addWidget(buildLoadingList());
    m_faces->addWidget(column({stretch(), m_message, stretch()}));
    m_faces->addWidget(m_scroll);
}

QWidget* WorkerJobListPane::buildLoadingList()
{
    auto* bones = new QWidget;
    auto* column = new QVBoxLayout(bones);
    column->setContentsMargins(0, 0, 0, kBottomRoom);
    column->setSpacing(AppSpacing::md);
    for (int i = 0; i < 5; ++i)
        column->addWidget(new WorkerJobCardSkeleton);
    column->addStretch(1);
    auto* skeleton = new AppSkeletonizer(bones);
    skeleton->setObjectName(QStringLiteral("workerJobListSkeleton"));
    return skeleton;
}

void WorkerJobListPane::setFilter(const WorkerJobFilter& filter)
{
    if (filter == m_filter)
        return;
    m_filter = filter;
    for (state::ProviderSubscription& subscription : m_filterSubscriptions)
        subscription.close();
    m_filterSubscriptions.clear();
    bindFilter();
}

void WorkerJobListPane::keepFilterSubscription(state::ProviderSubscription subscription)
{
    m_filterSubscriptions.push_back(std::move(subscription));
}

QSet<QString> WorkerJobListPane::idsOf(const state::AsyncValue<QSet<QString>>& ids)
{
    const QSet<QString>* value = ids.value();
    return value ? *value : QSet<QString>();
}

void WorkerJobListPane::showRows(const state::AsyncValue<QList<QJsonObject>>& rows, const QSet<QString>& saved,
                                 const QSet<QString>& applied)
{
    if (showSkeletonErrorOrEmpty(rows, m_face, m_faces, m_message, m_emptyText))
        return;
    const QList<QJsonObject>& jobs = *rows.value();
    m_face = Face::list;
    const bool savedMode = m_savedMode;
    m_list->setRows(
        jobs, jobIdOf,
        [&](const QJsonObject& job) {
            const QString id = jobIdOf(job);
            return new WorkerJobCard(job, savedMode || saved.contains(id), applied.contains(id), savedMode);
        },
        [&](WorkerJobCard& card, const QJsonObject& job) {
            const QString id = jobIdOf(job);
            card.setFields(job, savedMode || saved.contains(id), applied.contains(id));
        });
    m_faces->setCurrentIndex(2);
}

}  // namespace talvine
