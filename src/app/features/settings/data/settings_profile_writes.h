#pragma once

#include "shared/models/user_profile_update.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace talvine::state {
class ProviderContainer;
}

namespace talvine::plugins {
struct PickedFile;
}

// The settings screen's writes of the signed-in user's own `users` row. Each asks for the row
// back: an update that the row rules skip answers no row, which is a failure, never a success.
// After a stored write they invalidate userProfileProvider, whose reload brings the row back to
// the screen. None of them needs the screen that started it.
namespace talvine {

// Writes `fields` (with "updated_at") into the user's row and answers the row as stored; nothing
// without a signed-in user (nothing is sent). Throws when the row was not written.
QCoro::Task<std::optional<QJsonObject>> updateOwnProfile(state::ProviderContainer& container, UserProfileUpdate fields);

// updateOwnProfile for a writer that needs no answer (a switch's write): throws when nobody is
// signed in, as nothing was stored then.
QCoro::Task<void> writeOwnProfile(state::ProviderContainer& container, UserProfileUpdate fields);

// The bucket of uploaded files, the CV's cache lifetime and its size limit.
inline constexpr const char kUploadsBucket[] = "uploads";
inline constexpr const char kCvCacheSeconds[] = "3600";
inline constexpr qint64 kMaxCvBytes = 10LL * 1024 * 1024;

// The MIME type of a CV file by its extension (any case): pdf, doc or docx; nothing for
// anything else.
std::optional<QString> cvContentType(const QString& extension);

// Why a CV file of that name and size is refused before it is read, or nothing when it may be
// uploaded.
std::optional<QString> cvFileProblem(const QString& fileName, qint64 size);

// Where a user's CV goes: "<user id>/cv-<random uuid>.<extension>", the extension in its own case.
// The random part keeps the public address unguessable.
QString cvObjectPath(const QString& userId, const QString& extension);

// The object path inside the uploads bucket of a public address that names one there, owned by
// the user (in their folder, or the older "cv/<user id>.<ext>"); nothing otherwise.
std::optional<QString> ownUploadPathOf(const QString& publicAddress, const QString& publicPrefix,
                                       const QString& userId);

// Uploads the picked CV under the user's folder, writes its public address to "cv_url" and then
// deletes the CV object the row named before (a failure of that last step is only logged). When
// the row cannot be written (a failure, or nobody signed in any more) the new object is removed
// again and the row keeps naming the previous CV. Answers the new address; nothing without a
// signed-in user. Throws CvUploadError for a file
// that is refused or cannot be read, and the backend's errors for the rest.
QCoro::Task<std::optional<QString>> uploadOwnCv(state::ProviderContainer& container, plugins::PickedFile file);

// A CV refused before anything is sent; its text is shown as it is.
class CvUploadError : public std::exception {
public:
    explicit CvUploadError(QString message) : m_message(std::move(message)), m_what(m_message.toUtf8()) {}
    const QString& message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    QByteArray m_what;
};

}  // namespace talvine
