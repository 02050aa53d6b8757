#pragma once

#include "features/notifications/presentation/widgets/notifications_style.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QWidget>

class QAbstractButton;
class QBoxLayout;

namespace talvine {

// How long ago a notification came: "Now" under a minute (or in the future), then whole minutes
// ("59m"), hours ("23h") or days ("6d"), from a week on the local day and month ("03/02"). A text
// that is no date-time shows as itself, cut to 16 characters; a blank one as "".
QString notificationTimeLabel(const QString& createdAt, const QDateTime& now = QDateTime::currentDateTime());

// One display row of the notification sheet: a card with the read or unread look, its dot, the
// actor's avatar, headline, member count, time and second line; a group of two or more shows a
// chevron and, when expanded, its members below a divider. Tapping the card of a single row asks
// to open it, of a group to expand or collapse it; tapping a member asks to open that member. A
// row without an id cannot be tapped. A new display row (or expanded state) for the same row
// updates it in place.
class NotificationSheetRow : public QWidget {
    Q_OBJECT
public:
    NotificationSheetRow(const ThemedStyle<NotificationRowStyle>& style, const QJsonObject& displayRow, bool expanded,
                         QWidget* parent = nullptr);

    // Shows another display row, or the same one expanded or collapsed (nothing changes when
    // both are as shown). The old card and members go once the event that led here is done.
    void setRow(const QJsonObject& displayRow, bool expanded);

    // The key the sheet's expanded set holds for a display row: its group key, else its id.
    static QString groupKeyOf(const QJsonObject& displayRow);

    const QJsonObject& displayRow() const { return m_row; }
    // The group key (else the id) that the expanded set holds.
    const QString& groupKey() const { return m_groupKey; }
    bool isGroup() const { return m_memberCount >= 2; }
    bool isExpanded() const { return m_expanded; }
    bool isRead() const { return m_read; }
    bool hasActor() const { return m_hasActor; }
    const QString& headline() const { return m_headline; }
    const QString& secondLine() const { return m_secondLine; }
    const QString& countLabel() const { return m_countLabel; }
    const QString& timeLabel() const { return m_timeLabel; }
    // The tappable part of the card, and the shown members in order.
    QAbstractButton* card() const { return m_card; }
    QList<QAbstractButton*> members() const { return m_members; }

signals:
    void openRequested(const QJsonObject& row);
    void toggleRequested(const QString& groupKey);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* buildContent();
    QWidget* buildMember(const QJsonObject& member);

    const ThemedStyle<NotificationRowStyle>& m_style;
    QBoxLayout* m_box;
    QWidget* m_content = nullptr;
    QJsonObject m_row;
    QString m_id;
    QString m_groupKey;
    int m_memberCount = 1;
    bool m_expanded = false;
    bool m_read = false;
    bool m_hasActor = false;
    QAbstractButton* m_card = nullptr;
    QList<QAbstractButton*> m_members;
    QString m_headline;
    QString m_secondLine;
    QString m_countLabel;
    QString m_timeLabel;
    QString m_actorName;
};

}  // namespace talvine
