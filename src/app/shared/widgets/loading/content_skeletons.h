#pragma once

// The placeholders of the cards and screens that load: each one mirrors its real counterpart
// with glass cards holding grey bones. Lists and columns of them go into one AppSkeletonizer;
// the screen-sized ones (notification sheet, applicant detail, worker profile, map) bring their
// own.
//
//   auto* column = new QWidget; auto* v = new QVBoxLayout(column); v->setSpacing(8);
//   for (int i = 0; i < 3; ++i) v->addWidget(new ApplicationCardSkeleton);
//   layout->addWidget(new AppSkeletonizer(column));
//   layout->addWidget(new MapLoadingSkeleton);

#include <QWidget>

namespace talvine {

class SkeletonBone;

// A statistics tile of the home screens.
class DashboardStatCardSkeleton : public QWidget {
    Q_OBJECT
public:
    explicit DashboardStatCardSkeleton(QWidget* parent = nullptr);
};

// A worker's application card.
class ApplicationCardSkeleton : public QWidget {
    Q_OBJECT
public:
    explicit ApplicationCardSkeleton(QWidget* parent = nullptr);
};

// The worker job card.
class WorkerJobCardSkeleton : public QWidget {
    Q_OBJECT
public:
    explicit WorkerJobCardSkeleton(QWidget* parent = nullptr);
};

// The company job card.
class CompanyJobCardSkeleton : public QWidget {
    Q_OBJECT
public:
    explicit CompanyJobCardSkeleton(QWidget* parent = nullptr);
};

// An applicant row; with showActions it ends in the square of the row's action button.
class ApplicantRowSkeleton : public QWidget {
    Q_OBJECT
public:
    explicit ApplicantRowSkeleton(bool showActions = false, QWidget* parent = nullptr);
    bool showActions() const { return m_showActions; }

private:
    bool m_showActions;
};

// A talent worker tile: compact when it gets less than 210 in height or 170 in width.
class WorkerTileSkeleton : public QWidget {
    Q_OBJECT
public:
    explicit WorkerTileSkeleton(QWidget* parent = nullptr);
    bool isCompact() const { return m_compact; }
    static bool isCompactFor(const QSize& space);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applySizes(bool compact);

    bool m_compact = false;
    QWidget* m_topPad;
    SkeletonBone* m_avatar;
    SkeletonBone* m_name;
    SkeletonBone* m_second;
    SkeletonBone* m_third;
    SkeletonBone* m_chips[2];
    SkeletonBone* m_buttons[2];
    QWidget* m_gaps[4];
};

// A conversation row.
class ConversationRowSkeleton : public QWidget {
    Q_OBJECT
public:
    explicit ConversationRowSkeleton(QWidget* parent = nullptr);
};

// A notification row (no card of its own).
class NotificationRowSkeleton : public QWidget {
    Q_OBJECT
public:
    explicit NotificationRowSkeleton(QWidget* parent = nullptr);
};

// The notification list: five rows under one shimmer.
class NotificationsSheetSkeleton : public QWidget {
    Q_OBJECT
public:
    explicit NotificationsSheetSkeleton(QWidget* parent = nullptr);
};

// The applicant detail screen.
class ApplicantDetailScreenSkeleton : public QWidget {
    Q_OBJECT
public:
    explicit ApplicantDetailScreenSkeleton(QWidget* parent = nullptr);
};

// The company's view of a worker profile.
class CompanyWorkerProfileScreenSkeleton : public QWidget {
    Q_OBJECT
public:
    explicit CompanyWorkerProfileScreenSkeleton(QWidget* parent = nullptr);
};

// The job map: the map area with its status pill, place card and location button.
class MapLoadingSkeleton : public QWidget {
    Q_OBJECT
public:
    explicit MapLoadingSkeleton(QWidget* parent = nullptr);

private:
    QWidget* m_stack;
    SkeletonBone* m_area;
    SkeletonBone* m_status;
    SkeletonBone* m_card;
    SkeletonBone* m_locate;
};

}  // namespace talvine
