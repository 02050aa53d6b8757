#pragma once

#include "state/provider.h"
#include "state/stream_provider.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace talvine::supabase {
class SupabaseClient;
}

namespace talvine {

// How many of the newest notifications the list holds.
inline constexpr int kNotificationListLimit = 50;

// The user's newest notifications (at most 50, newest first), each normalised with its actor's
// public profile. Backend errors propagate.
QCoro::Task<QList<QJsonObject>> fetchNotifications(supabase::SupabaseClient& client, QString userId);

// The signed-in user's newest notifications, normalised, kept current by the user's realtime
// channel "notifications_stream_<id>" (fetched again on its changes, bursts coalesced, and on
// every rejoin); without a signed-in user it never yields. Disposed when
// unwatched, but kept from its first build until invalidated (by the sheet after a write and
// when the signed-in user changes).
extern const state::StreamProvider<QList<QJsonObject>> notificationsProvider;

// The list grouped for display; empty while the list has no value. Disposed when unwatched.
extern const state::Provider<QList<QJsonObject>> groupedNotificationsProvider;

// How many rows of the list are unread, counted before grouping; 0 while the list has no value.
// Disposed when unwatched.
extern const state::Provider<int> unreadNotificationsCountProvider;

}  // namespace talvine
