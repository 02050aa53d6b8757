#include "features/dashboard/presentation/widgets/worker/worker_job_map_view.h"

#include "core/constants/map_tile_config.h"
#include "core/di/app_plugins.h"
#include "core/logging/background_task.h"
#include "core/theme/app_theme.h"
#include "features/dashboard/presentation/widgets/worker/worker_job_map_detail_sheet.h"
#include "map/map_view.h"
#include "plugins/geolocation.h"
#include "shared/models/job_contract.h"
#include "shared/models/row_value_rules.h"
#include "shared/services/map_tile_network.h"
#include "shared/widgets/animation/animation_controller.h"
#include "shared/widgets/animation/motion_curves.h"
#include "shared/widgets/app/async_faces.h"
#include "shared/widgets/button/app_clickable.h"
#include "shared/widgets/feedback/app_top_toast.h"
#include "shared/widgets/glass/app_bottom_sheet.h"
#include "shared/widgets/layout/layout_builders.h"
#include "shared/widgets/loading/content_skeletons.h"
#include "shared/widgets/paint/app_icon.h"
#include "shared/widgets/paint/app_icon_view.h"
#include "shared/widgets/paint/app_text.h"
#include "shared/widgets/paint/box_shadow.h"
#include "shared/widgets/paint/circular_spinner.h"
#include "shared/widgets/paint/kit_color.h"
#include "shared/widgets/paint/kit_font.h"
#include "state/provider_container.h"

#include <QEvent>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QStackedLayout>

#include <cmath>

namespace talvine {

namespace {

using MapVisualStyle = WorkerJobMapView::MapVisualStyle;

const QColor kBlue(0xFF2F6BFF);
const QColor kGreen(0xFF0E9F6E);

const map::LatLng kInitialCenter{41.3275, 19.8187};
constexpr double kInitialZoom = 7;
constexpr double kMyLocationZoom = 14.5;
constexpr int kClusterMaxZoom = 13;
constexpr double kClusterRadius = 40;
const QSizeF kPinSize(46, 58);
const QSizeF kClusterSize(48, 48);
// Room around a pin's picture for the glow of the selected pin.
constexpr int kPinMargin = 14;

struct KnownPlace {
    const char* key;
    double latitude;
    double longitude;
};

// Places named in a job's location text, searched in this order.
constexpr KnownPlace kKnownPlaces[] = {
    {"prishtina", 42.6629, 21.1655},
    {"pristina", 42.6629, 21.1655},
    {"prishtine", 42.6629, 21.1655},
    {"prizren", 42.2139, 20.7397},
    {"peja", 42.6593, 20.2887},
    {"mitrovica", 42.8914, 20.866},
    {"gjilan", 42.4604, 21.4693},
    {"ferizaj", 42.3702, 21.1553},
    {"tirana", 41.3275, 19.8187},
    {"london", 51.5074, -0.1278},
    {"berlin", 52.52, 13.405},
    {"munich", 48.1351, 11.582},
    {"vienna", 48.2082, 16.3738},
    {"zurich", 47.3769, 8.5417},
    {"istanbul", 41.0082, 28.9784},
    {"new york", 40.7128, -74.006},
    {"san francisco", 37.7749, -122.4194},
    {"remote", 42.6629, 21.1655},
    {"kosovo", 42.6026, 20.903},
};

std::optional<map::LatLng> parseLocationFallback(const QJsonObject& job)
{
    const QJsonValue location = job.value(QStringLiteral("location"));
    const QString text = location.isString() ? location.toString().toLower().trimmed() : QString();
    if (text.isEmpty())
        return std::nullopt;
    for (const KnownPlace& place : kKnownPlaces) {
        if (text.contains(QLatin1String(place.key)))
            return map::LatLng{place.latitude, place.longitude};
    }
    return std::nullopt;
}

QString textOf(const QJsonObject& row, const char* key)
{
    return rowrules::stringOrNull(row.value(QLatin1String(key))).value_or(QString());
}

bool isClosedJob(const QJsonObject& job)
{
    const QJsonValue status
        = job.contains(QStringLiteral("job_status")) && !job.value(QStringLiteral("job_status")).isNull()
        ? job.value(QStringLiteral("job_status"))
        : job.value(QStringLiteral("status"));
    return normalizeJobStatus(status) == QLatin1String("closed");
}

// ---- pins and cluster bubbles, painted from pictures kept per look ----

struct PinColors {
    QColor body;
    QColor stroke;
    QColor accent;
};

PinColors pinColors(bool dark, bool selected)
{
    return {QColor::fromRgba(dark ? 0xF6111827 : 0xF6F9FBFF), QColor::fromRgba(dark ? 0x3E5A94FF : 0x3E2F6BFF),
            selected ? kGreen : kBlue};
}

// The pin's tail (_PinTailPainter): a drop shape narrowing to its tip at the bottom middle.
void paintPinTail(QPainter& painter, const QRectF& box, const QColor& fill, const QColor& stroke)
{
    const qreal w = box.width();
    const qreal h = box.height();
    QPainterPath path;
    path.moveTo(w / 2, h);
    path.quadTo(QPointF(0, 0.56 * h), QPointF(1.5, 0));
    path.lineTo(w - 1.5, 0);
    path.quadTo(QPointF(w, 0.56 * h), QPointF(w / 2, h));
    path.closeSubpath();
    path.translate(box.topLeft());
    painter.fillPath(path, fill);
    painter.strokePath(path, QPen(stroke, 1.4));
}

QPixmap newPicture(const QSizeF& size, qreal dpr)
{
    QPixmap pixmap((size * dpr).toSize());
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// The job pin (_JobMapMarker) in a 46 by 58 box, drawn kPinMargin inside the picture: the round
// head with the job icon, the count badge for more than one job and the tail whose tip is the
// box's bottom middle.
QPixmap paintJobPin(bool dark, bool selected, int count, qreal dpr)
{
    const PinColors colors = pinColors(dark, selected);
    QPixmap pixmap = newPicture(kPinSize + QSizeF(2 * kPinMargin, 2 * kPinMargin), dpr);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(kPinMargin, kPinMargin);

    const qreal head = selected ? 40 : 38;
    const QRectF tail(kPinSize.width() / 2 - 6, kPinSize.height() - 16, 12, 16);
    // The tail reaches 2 into the head.
    const QRectF headBox(kPinSize.width() / 2 - head / 2, tail.top() + 2 - head, head, head);
    if (selected)
        paintBoxShadow(painter, headBox, head / 2, BoxShadow{withAlpha(colors.accent, 0.24), QPointF(), 12, 1});
    const qreal border = selected ? 2.0 : 1.4;
    painter.setPen(QPen(selected ? colors.accent : colors.stroke, border));
    painter.setBrush(colors.body);
    painter.drawEllipse(headBox.adjusted(border / 2, border / 2, -border / 2, -border / 2));
    const qreal disc = selected ? 25 : 24;
    const QRectF discBox(headBox.center() - QPointF(disc / 2, disc / 2), QSizeF(disc, disc));
    painter.setPen(Qt::NoPen);
    painter.setBrush(withAlpha(colors.accent, dark ? 0.22 : 0.12));
    painter.drawEllipse(discBox);
    AppIcon::material(QStringLiteral("schedule")).paint(painter, discBox, 13, colors.accent);

    if (count > 1) {
        const QFont font = kitFont(10, 700);
        const QFontMetricsF metrics(font);
        const QString label = QString::number(count);
        const QSizeF badge(metrics.horizontalAdvance(label) + 10, metrics.height() + 4);
        const QRectF badgeBox(QPointF(headBox.right() + 3 - badge.width(), headBox.top() - 4), badge);
        painter.setBrush(colors.accent);
        painter.drawRoundedRect(badgeBox, badge.height() / 2, badge.height() / 2);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(badgeBox, Qt::AlignCenter, label);
    }
    paintPinTail(painter, tail, colors.body, colors.stroke);
    return pixmap;
}

// The cluster bubble (_MarkerClusterBadge): a pin-coloured disc holding a blue one with the
// number of places.
QPixmap paintClusterBadge(bool dark, int count, qreal dpr)
{
    const PinColors colors = pinColors(dark, false);
    QPixmap pixmap = newPicture(kClusterSize, dpr);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(QPointF(), kClusterSize);
    painter.setPen(QPen(colors.stroke, 1.4));
    painter.setBrush(colors.body);
    painter.drawEllipse(box.adjusted(0.7, 0.7, -0.7, -0.7));
    const QRectF inner(box.center() - QPointF(17, 17), QSizeF(34, 34));
    painter.setPen(Qt::NoPen);
    painter.setBrush(kBlue);
    painter.drawEllipse(inner);
    painter.setFont(kitFont(13, 700));
    painter.setPen(Qt::white);
    painter.drawText(inner, Qt::AlignCenter, QString::number(count));
    return pixmap;
}

// Pictures are few (a look is brightness, selection and count) and small; they are kept for
// the life of the process.
const QPixmap& jobPinPicture(bool dark, bool selected, int count, qreal dpr)
{
    static QHash<QString, QPixmap> pictures;
    const QString key = QStringLiteral("%1:%2:%3:%4").arg(int(dark)).arg(int(selected)).arg(count).arg(dpr);
    auto it = pictures.find(key);
    if (it == pictures.end())
        it = pictures.insert(key, paintJobPin(dark, selected, count, dpr));
    return *it;
}

const QPixmap& clusterBadgePicture(bool dark, int count, qreal dpr)
{
    static QHash<QString, QPixmap> pictures;
    const QString key = QStringLiteral("%1:%2:%3").arg(int(dark)).arg(count).arg(dpr);
    auto it = pictures.find(key);
    if (it == pictures.end())
        it = pictures.insert(key, paintClusterBadge(dark, count, dpr));
    return *it;
}

// ---- the controls over the map ----

QColor controlFill(bool dark)
{
    return QColor::fromRgba(dark ? 0xF20D1422 : 0xF9FFFFFF);
}

QColor controlBorder(bool dark)
{
    return QColor::fromRgba(dark ? 0x2C94B3FF : 0x1C2F6BFF);
}

bool isDarkWidget(const QWidget* widget)
{
    return AppTheme::brightnessOf(widget) == Brightness::dark;
}

// One choice of the style switch (_MapStyleChip): its label on a blue fill while selected.
class MapStyleChip : public AppClickable {
public:
    explicit MapStyleChip(const QString& label) : m_label(label), m_selection(new AnimationController(this))
    {
        setObjectName(QStringLiteral("mapStyleChip"));
        setAccessibleName(label);
        setCheckable(true);
        setInkRadius(12);
        m_selection->setDuration(160);
        connect(m_selection, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    void setSelected(bool selected)
    {
        if (selected == isChecked())
            return;
        setChecked(selected);
        selected ? m_selection->forward() : m_selection->reverse();
    }
    QSize sizeHint() const override
    {
        const QFontMetrics metrics(kitFont(12, 600));
        return {metrics.horizontalAdvance(m_label) + 24, metrics.height() + 16};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal t = m_selection->curvedValue(MotionCurves::easeOut());
        if (t > 0) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(withAlpha(kBlue, t));
            painter.drawRoundedRect(QRectF(rect()), 12, 12);
        }
        painter.setFont(kitFont(12, 600));
        painter.setPen(lerpColor(AppTheme::of(this).colorScheme.onSurface, Qt::white, t));
        painter.drawText(rect(), Qt::AlignCenter, m_label);
        paintInteraction(painter);
    }

private:
    QString m_label;
    AnimationController* m_selection;
};

// The tile style switch (_MapStyleSelector): "Light", "Dark" and "Voyager" in one box.
class MapStyleSelector : public QWidget {
public:
    explicit MapStyleSelector(std::function<void(MapVisualStyle)> onChange)
    {
        setObjectName(QStringLiteral("mapStyleSelector"));
        auto* box = new QHBoxLayout(this);
        box->setContentsMargins(4, 4, 4, 4);
        box->setSpacing(0);
        const QList<std::pair<QString, MapVisualStyle>> choices{{QStringLiteral("Light"), MapVisualStyle::light},
                                                                {QStringLiteral("Dark"), MapVisualStyle::dark},
                                                                {QStringLiteral("Voyager"), MapVisualStyle::voyager}};
        for (const auto& [label, style] : choices) {
            auto* chip = new MapStyleChip(label);
            box->addWidget(chip, 1);
            m_chips.append(chip);
            connect(chip, &AppClickable::clicked, this, [onChange, style] { onChange(style); });
        }
    }
    void setCurrent(MapVisualStyle style)
    {
        for (int i = 0; i < m_chips.size(); ++i)
            m_chips[i]->setSelected(i == int(style));
    }
    QList<AppClickable*> chips() const { return {m_chips.cbegin(), m_chips.cend()}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool dark = isDarkWidget(this);
        painter.setPen(QPen(controlBorder(dark), 1));
        painter.setBrush(controlFill(dark));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    }
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::PaletteChange)
            update();
        QWidget::changeEvent(event);
    }

private:
    QList<MapStyleChip*> m_chips;
};

// The square location button (_MapControlButton): blue while active, a spinner while busy.
class MapControlButton : public AppClickable {
public:
    explicit MapControlButton(const AppIcon& icon) : m_icon(icon), m_ticker(new AnimationController(this))
    {
        setObjectName(QStringLiteral("mapLocationButton"));
        setAccessibleName(QStringLiteral("My location"));
        setInkRadius(16);
        setFixedSize(44, 44);
        connect(m_ticker, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
    }
    void setActive(bool active)
    {
        m_active = active;
        update();
    }
    bool isActive() const { return m_active; }
    void setBusy(bool busy)
    {
        m_busy = busy;
        // A busy button takes no taps.
        setEnabled(!busy);
        busy ? m_ticker->repeat() : m_ticker->stop();
        update();
    }
    bool isBusy() const { return m_busy; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool dark = isDarkWidget(this);
        const QColor fill = m_active ? kBlue : controlFill(dark);
        const QColor border = m_active ? kBlue : controlBorder(dark);
        const QColor icon = m_active ? QColor(Qt::white) : QColor::fromRgba(dark ? 0xFFE7EEFF : 0xFF152033);
        painter.setPen(QPen(border, 1));
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
        if (m_busy)
            CircularSpinner::paint(painter, QRectF(13, 13, 18, 18), 2, icon);
        else
            m_icon.paint(painter, QRectF(rect()), 20, icon);
        paintInteraction(painter);
    }

private:
    AppIcon m_icon;
    AnimationController* m_ticker;
    bool m_active = false;
    bool m_busy = false;
};

// The pill with the counts, on the theme's overlay surface.
class MapStatusPill : public QWidget {
public:
    MapStatusPill()
    {
        setObjectName(QStringLiteral("mapStatusPill"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        m_text = new AppText(QString(), kitFont(13, 600));
        m_text->setColorFunction([](const QWidget* w) { return AppTheme::primaryTextColorOf(w); });
        layout::setColumn(this, {m_text}, {.padding = QMargins(14, 8, 14, 8)});
    }
    void setText(const QString& text)
    {
        m_text->setText(text);
        adjustSize();
    }
    QString text() const { return m_text->text(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(AppTheme::overlayStrokeColorOf(this), 1));
        painter.setBrush(AppTheme::overlaySurfaceColorOf(this));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    }

private:
    AppText* m_text;
};

// One job of the jobs-at-place sheet: title, company and place, the salary and an open or
// closed mark.
class JobAtPlaceRow : public AppClickable {
public:
    explicit JobAtPlaceRow(const QJsonObject& job)
    {
        setObjectName(QStringLiteral("jobAtPlaceRow"));
        setInkRadius(18);
        using namespace layout;
        const QString title = textOf(job, "title").isEmpty() ? QStringLiteral("Untitled") : textOf(job, "title");
        setAccessibleName(title);
        auto* titleText = new AppText(title, kitFont(15, 600));
        titleText->setColorFunction([](const QWidget* w) { return AppTheme::primaryTextColorOf(w); });
        titleText->setElide(true);
        QStringList second;
        for (const char* key : {"company_name", "location"}) {
            if (const QString part = textOf(job, key); !part.isEmpty())
                second << part;
        }
        auto* secondText = new AppText(second.join(QStringLiteral(" \u00B7 ")), kitFont(13));
        secondText->setColorFunction([](const QWidget* w) { return AppTheme::secondaryTextColorOf(w); });
        secondText->setMaxLines(2);
        secondText->setVisible(!second.isEmpty());

        std::vector<Item> trailing;
        const QString salary = rowrules::textForm(job.value(QStringLiteral("salary"))).value_or(QString());
        if (!salary.isEmpty()) {
            auto* price = new AppText(QStringLiteral("\u20AC") + salary, kitFont(13, 700));
            price->setObjectName(QStringLiteral("jobAtPlaceSalary"));
            price->setColorFunction([](const QWidget* w) { return AppTheme::primaryTextColorOf(w); });
            trailing.push_back(aligned(price, Qt::AlignRight));
            trailing.push_back(gap(6));
        }
        m_closed = isClosedJob(job);
        m_mark = new AppIconView(
            AppIcon::material(m_closed ? QStringLiteral("lock_outline") : QStringLiteral("arrow_forward")), 18);
        if (m_closed)
            m_mark->setColorFunction([](const QWidget* w) { return AppTheme::mutedIconColorOf(w); });
        else
            m_mark->setColor(kBlue);
        trailing.push_back(aligned(m_mark, Qt::AlignRight));
        setRow(this,
               {fill(column({titleText, gap(4), secondText})), gap(12), aligned(column(trailing), Qt::AlignVCenter)},
               {.padding = QMargins(14, 14, 14, 14)});
    }
    bool isClosed() const { return m_closed; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const AppColorScheme& scheme = AppTheme::of(this).colorScheme;
        painter.setPen(QPen(withAlpha(scheme.outline, 0.2), 1));
        painter.setBrush(withAlpha(scheme.surfaceContainerHighest, 0.42));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 18, 18);
        paintInteraction(painter);
    }

private:
    bool m_closed = false;
    AppIconView* m_mark;
};

// The list of the jobs at one place (_JobsAtPointSheet); a tap on a row calls `choose`.
QWidget* buildJobsAtPointSheet(const QList<QJsonObject>& jobs, const std::function<void(const QJsonObject&)>& choose)
{
    using namespace layout;
    auto* title
        = new AppText(QString::number(jobs.size()) + QStringLiteral(" jobs at this location"), kitFont(18, 700));
    title->setColorFunction([](const QWidget* w) { return AppTheme::primaryTextColorOf(w); });
    auto* hint = new AppText(QStringLiteral("Choose a job to view details and apply."), kitFont(13));
    hint->setColorFunction([](const QWidget* w) { return AppTheme::secondaryTextColorOf(w); });
    std::vector<Item> rows;
    for (const QJsonObject& job : jobs) {
        if (!rows.empty())
            rows.push_back(gap(10));
        auto* row = new JobAtPlaceRow(job);
        QObject::connect(row, &AppClickable::clicked, row, [choose, job] { choose(job); });
        rows.push_back(row);
    }
    auto* content = new AppBottomSheetScrollableContent(column({title, gap(4), hint}), column(rows));
    content->setObjectName(QStringLiteral("jobsAtPointSheet"));
    return content;
}

}  // namespace

// ---- the view ----

WorkerJobMapView::WorkerJobMapView(state::ProviderContainer& container, const WorkerJobFilter& filter, QWidget* parent)
    : QWidget(parent), m_container(container), m_filter(filter)
{
    setObjectName(QStringLiteral("WorkerJobMapView"));
    m_dark = isDarkWidget(this);
    m_style = m_dark ? MapVisualStyle::dark : MapVisualStyle::light;

    using namespace layout;
    auto* skeleton = column({fill(new MapLoadingSkeleton), gap(120)});
    m_error = new AppText(QString(), TextRole::secondary, Qt::AlignCenter);

    m_mapFace = new QWidget;
    m_map = new map::MapView(m_mapFace);
    m_map->setNetwork(&MapTileNetwork::network());
    m_map->setDiskCache(&MapTileNetwork::diskCache());
    m_map->setCamera(kInitialCenter, kInitialZoom);
    m_map->setClustering(true, {kClusterMaxZoom, kClusterRadius});
    // A tapped cluster flies in 500 ms to fit its pins clear of the controls, at most to zoom 20,
    // and pins that still share a point spread on a circle of 40.
    map::ClusterTapOptions tap;
    tap.durationMs = 500;
    tap.padding = QMarginsF(52, 112, 52, 148);
    tap.maxZoom = 20;
    tap.bubbleSize = kClusterSize;
    tap.spiderfyCircleRadius = 40;
    m_map->setClusterTapOptions(tap);
    // The position: a white disc ringed in blue with a blue dot, its accuracy in the same blue.
    map::LocationMarkerStyle location;
    location.ringColor = kBlue;
    location.dotColor = kBlue;
    m_map->setLocationStyle(location);
    connect(m_map, &map::MapView::markerTapped, this, [this](const QString& key) {
        const QList<QJsonObject> jobs = jobsAt(key);
        if (jobs.isEmpty())
            return;
        m_placeAction.run([this, key, jobs] { return openJobsAtPoint(key, jobs); });
    });

    auto* selector = new MapStyleSelector([this](MapVisualStyle style) { setMapStyle(style); });
    selector->setParent(m_mapFace);
    m_styleSelector = selector;
    auto* locate = new MapControlButton(AppIcon::material(QStringLiteral("my_location")));
    locate->setParent(m_mapFace);
    connect(locate, &AppClickable::clicked, this, &WorkerJobMapView::goToMyLocation);
    m_locateButton = locate;
    m_statusPill = new MapStatusPill;
    m_statusPill->setParent(m_mapFace);

    m_faces = new QStackedLayout(this);
    m_faces->addWidget(skeleton);
    m_faces->addWidget(column({stretch(), m_error, stretch()}));
    m_faces->addWidget(m_mapFace);

    applyTileLayer();
    selector->setCurrent(m_style);
    bindJobs();
    QPointer<WorkerJobMapView> self(this);
    runInBackground(
        [self]() -> QCoro::Task<void> {
            if (self)
                co_await self->restoreLocationTrackingIfAuthorized();
        },
        lcUi, "Restoring the map's location tracking");
}

WorkerJobMapView::~WorkerJobMapView() = default;

void WorkerJobMapView::setFilter(const WorkerJobFilter& filter)
{
    if (filter == m_filter)
        return;
    m_filter = filter;
    bindJobs();
}

void WorkerJobMapView::bindJobs()
{
    m_jobsSubscription.close();
    m_jobsSubscription = m_container.listen(workerJobsMapProvider(m_filter), this, [this](const auto&) { showJobs(); });
    showJobs();
}

void WorkerJobMapView::showJobs()
{
    const auto jobs = m_container.read(workerJobsMapProvider(m_filter));
    if (showSkeletonOrError(jobs, m_face, m_faces, m_error))
        return;
    m_face = Face::map;
    placeJobs(*jobs.value());
    m_faces->setCurrentIndex(2);
    placeOverlays();
}

std::optional<map::LatLng> WorkerJobMapView::pointOfJob(const QJsonObject& job)
{
    const QJsonValue latitude = job.value(QStringLiteral("latitude"));
    const QJsonValue longitude = job.value(QStringLiteral("longitude"));
    if (latitude.isDouble() && longitude.isDouble())
        return map::LatLng{latitude.toDouble(), longitude.toDouble()};
    return parseLocationFallback(job);
}

QString WorkerJobMapView::placeKeyOf(map::LatLng point)
{
    return QString::number(point.latitude, 'f', 5) + QLatin1Char(':') + QString::number(point.longitude, 'f', 5);
}

void WorkerJobMapView::placeJobs(const QList<QJsonObject>& jobs)
{
    m_jobCount = int(jobs.size());
    m_unplaced = 0;
    m_groups.clear();
    QHash<QString, int> byKey;
    for (const QJsonObject& job : jobs) {
        const std::optional<map::LatLng> point = pointOfJob(job);
        if (!point) {
            ++m_unplaced;
            continue;
        }
        const QString key = placeKeyOf(*point);
        auto it = byKey.find(key);
        if (it == byKey.end()) {
            it = byKey.insert(key, int(m_groups.size()));
            m_groups.append({key, *point, {}});
        }
        m_groups[*it].jobs.append(job);
    }
    applyMarkers();
    refreshStatus();
}

void WorkerJobMapView::applyMarkers()
{
    const qreal dpr = devicePixelRatioF();
    const bool dark = m_dark;
    QList<map::MapMarker> markers;
    markers.reserve(m_groups.size());
    for (const JobMarkerGroup& group : std::as_const(m_groups)) {
        map::MapMarker marker;
        marker.key = group.key;
        marker.point = group.point;
        marker.size = kPinSize;
        marker.anchor = QPointF(0.5, 1.0);
        const QPixmap& picture = jobPinPicture(dark, m_selectedKey == group.key, int(group.jobs.size()), dpr);
        marker.paint = [picture](QPainter& painter, const QRectF& rect) {
            painter.drawPixmap(rect.topLeft() - QPointF(kPinMargin, kPinMargin), picture);
        };
        markers.append(marker);
    }
    // The same places with a new look keep their clusters and a spread-out cluster.
    m_map->restyleMarkers(markers);
    m_map->setClusterPainter([dark, dpr](QPainter& painter, const QRectF& rect, int count) {
        painter.drawPixmap(rect.topLeft(), clusterBadgePicture(dark, count, dpr));
    });
}

QList<QJsonObject> WorkerJobMapView::jobsAt(const QString& placeKey) const
{
    for (const JobMarkerGroup& group : m_groups) {
        if (group.key == placeKey)
            return group.jobs;
    }
    return {};
}

QString WorkerJobMapView::statusText() const
{
    return static_cast<const MapStatusPill*>(m_statusPill)->text();
}

void WorkerJobMapView::refreshStatus()
{
    QString text = QString::number(m_jobCount) + QStringLiteral(" open jobs \u00B7 ") + QString::number(m_groups.size())
        + QStringLiteral(" map points");
    if (m_unplaced > 0)
        text += QStringLiteral(" \u00B7 ") + QString::number(m_unplaced) + QStringLiteral(" legacy locations");
    if (m_style == MapVisualStyle::voyager)
        text += QStringLiteral(" \u00B7 Voyager");
    static_cast<MapStatusPill*>(m_statusPill)->setText(text);
    placeOverlays();
}

void WorkerJobMapView::placeOverlays()
{
    const QSize size = m_mapFace->size();
    m_map->setGeometry(QRect(QPoint(), size));
    constexpr int kTop = 12;
    constexpr int kSide = 16;
    const int button = m_locateButton->width();
    const int selectorHeight = m_styleSelector->sizeHint().height();
    const int rowHeight = std::max(selectorHeight, button);
    m_styleSelector->setGeometry(kSide, kTop + (rowHeight - selectorHeight) / 2,
                                 std::max(0, size.width() - 2 * kSide - 12 - button), selectorHeight);
    m_locateButton->move(size.width() - kSide - button, kTop + (rowHeight - button) / 2);
    m_statusPill->adjustSize();
    m_statusPill->move((size.width() - m_statusPill->width()) / 2, 70);
    m_styleSelector->raise();
    m_locateButton->raise();
    m_statusPill->raise();
}

void WorkerJobMapView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeOverlays();
}

QList<AppClickable*> WorkerJobMapView::styleChips() const
{
    return static_cast<const MapStyleSelector*>(m_styleSelector)->chips();
}

AppClickable* WorkerJobMapView::locationButton() const
{
    return static_cast<AppClickable*>(m_locateButton);
}

// ---- styles ----

void WorkerJobMapView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        followTheme();
}

void WorkerJobMapView::followTheme()
{
    const bool dark = isDarkWidget(this);
    if (dark == m_dark)
        return;
    m_dark = dark;
    if (!m_stylePicked) {
        m_style = dark ? MapVisualStyle::dark : MapVisualStyle::light;
        static_cast<MapStyleSelector*>(m_styleSelector)->setCurrent(m_style);
        applyTileLayer();
        refreshStatus();
    }
    m_map->attribution()->setOptions(MapTileConfig::attribution(m_dark));
    applyMarkers();
}

void WorkerJobMapView::setMapStyle(MapVisualStyle style)
{
    m_stylePicked = true;
    if (style == m_style)
        return;
    m_style = style;
    static_cast<MapStyleSelector*>(m_styleSelector)->setCurrent(m_style);
    applyTileLayer();
    refreshStatus();
}

void WorkerJobMapView::applyTileLayer()
{
    switch (m_style) {
    case MapVisualStyle::light:
        m_map->setTileLayer(MapTileConfig::lightTileLayer());
        break;
    case MapVisualStyle::dark:
        m_map->setTileLayer(MapTileConfig::darkTileLayer());
        break;
    case MapVisualStyle::voyager:
        m_map->setTileLayer(MapTileConfig::voyagerTileLayer());
        break;
    }
    m_map->attribution()->setOptions(MapTileConfig::attribution(m_dark));
}

// ---- places ----

void WorkerJobMapView::setSelectedKey(std::optional<QString> key)
{
    if (key == m_selectedKey)
        return;
    m_selectedKey = std::move(key);
    applyMarkers();
}

QCoro::Task<void> WorkerJobMapView::openJobsAtPoint(QString placeKey, QList<QJsonObject> jobs)
{
    QPointer<WorkerJobMapView> self(this);
    setSelectedKey(placeKey);
    if (jobs.size() == 1) {
        co_await showWorkerJobDetailSheet(this, jobs.first());
    } else {
        // Opened outside the awaited expression, so the builder's copy of the jobs is no
        // temporary of the coroutine.
        AppBottomSheet* sheet = AppBottomSheet::open(this, [jobs](AppBottomSheet* opened) {
            return buildJobsAtPointSheet(jobs, [opened](const QJsonObject& job) { opened->closeWith(job); });
        });
        const QVariant picked = co_await sheet->result();
        if (self && picked.isValid())
            co_await showWorkerJobDetailSheet(this, picked.toJsonObject());
    }
    if (self && m_selectedKey == placeKey)
        setSelectedKey(std::nullopt);
}

// ---- location ----

void WorkerJobMapView::showMapMessage(const QString& text)
{
    AppToast::showInfo(this, text);
}

void WorkerJobMapView::setLocationActive(bool active)
{
    m_locationActive = active;
    static_cast<MapControlButton*>(m_locateButton)->setActive(active);
}

QCoro::Task<bool> WorkerJobMapView::ensureLocationAccess(bool ask)
{
    QPointer<WorkerJobMapView> self(this);
    plugins::Geolocation* geolocation = AppPlugins::get<plugins::Geolocation>();
    bool serviceOn = false;
    if (geolocation)
        serviceOn = co_await geolocation->isLocationServiceEnabled();
    if (!serviceOn) {
        if (ask && self)
            showMapMessage(QStringLiteral("Turn on location services to see your position."));
        co_return false;
    }
    plugins::LocationPermission permission = co_await geolocation->checkPermission();
    if (permission == plugins::LocationPermission::denied && ask)
        permission = co_await geolocation->requestPermission();
    const bool granted
        = permission == plugins::LocationPermission::whileInUse || permission == plugins::LocationPermission::always;
    if (!granted && ask && self) {
        showMapMessage(permission == plugins::LocationPermission::deniedForever
                           ? QStringLiteral("Location permission is blocked in system settings.")
                           : QStringLiteral("Location permission is needed to show your position."));
    }
    co_return granted;
}

QCoro::Task<void> WorkerJobMapView::restoreLocationTrackingIfAuthorized()
{
    QPointer<WorkerJobMapView> self(this);
    const bool granted = co_await ensureLocationAccess(false);
    if (granted && self)
        co_await startLocationTracking();
}

QCoro::Task<void> WorkerJobMapView::startLocationTracking()
{
    QPointer<WorkerJobMapView> self(this);
    co_await seedCurrentPosition();
    if (!self || m_positionSubscription)
        co_return;
    plugins::Geolocation* geolocation = AppPlugins::get<plugins::Geolocation>();
    if (!geolocation)
        co_return;
    // The stream ends with this object, that is with the view.
    m_positionSubscription = new QObject(this);
    geolocation->listenPositions(
        m_positionSubscription, plugins::LocationAccuracy::best, 12,
        [this](const plugins::GeoPosition& position) { publishCurrentPosition(position); },
        [this](const QString&) { setLocationActive(false); });
}

QCoro::Task<void> WorkerJobMapView::seedCurrentPosition()
{
    QPointer<WorkerJobMapView> self(this);
    plugins::Geolocation* geolocation = AppPlugins::get<plugins::Geolocation>();
    if (!geolocation)
        co_return;
    const std::optional<plugins::GeoPosition> last = co_await geolocation->lastKnownPosition();
    if (!self)
        co_return;
    if (last)
        publishCurrentPosition(*last);
    const plugins::GeoPosition current = co_await geolocation->currentPosition(plugins::LocationAccuracy::best);
    if (self)
        publishCurrentPosition(current);
}

void WorkerJobMapView::publishCurrentPosition(const plugins::GeoPosition& position)
{
    m_currentPosition = map::LatLng{position.latitude, position.longitude};
    m_map->setLocation(map::LocationPosition{position.latitude, position.longitude, position.accuracy});
    if (!m_locationActive)
        setLocationActive(true);
}

void WorkerJobMapView::goToMyLocation()
{
    enum class Outcome { done, refused, notReady };
    QPointer<WorkerJobMapView> self(this);
    m_locateAction.run(
        [self]() -> QCoro::Task<Outcome> {
            if (!self)
                co_return Outcome::refused;
            const bool granted = co_await self->ensureLocationAccess(true);
            if (!granted || !self)
                co_return Outcome::refused;
            co_await self->startLocationTracking();
            if (!self)
                co_return Outcome::refused;
            if (!self->m_currentPosition)
                co_return Outcome::notReady;
            const map::LatLng position = *self->m_currentPosition;
            self->m_map->setCamera(position, std::max(self->m_map->camera().zoom(), kMyLocationZoom));
            self->m_map->alignLocation(kMyLocationZoom);
            co_return Outcome::done;
        },
        AsyncActionSteps<Outcome>{
            .busy =
                [this](bool busy) {
                    m_locating = busy;
                    static_cast<MapControlButton*>(m_locateButton)->setBusy(busy);
                },
            .done =
                [this](Outcome outcome) {
                    if (outcome == Outcome::notReady)
                        showMapMessage(QStringLiteral("Your location is not ready yet. Try again."));
                },
            .failed =
                [this](const std::exception_ptr&) {
                    showMapMessage(QStringLiteral("Unable to get your current location right now."));
                }});
}

}  // namespace talvine
