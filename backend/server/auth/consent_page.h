#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace talvine::backend {

// The local stand-in of the provider's consent screen: one button per account, and a form for a
// new account. Every choice goes to callbackPath with the flow's state.
struct ConsentAccount {
    QString id;
    QString email;
    QString name;
};

QByteArray renderConsentPage(const QString& callbackPath, const QString& state, const QList<ConsentAccount>& accounts);

}  // namespace talvine::backend
