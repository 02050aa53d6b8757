#pragma once

// The loading and failed faces of a screen part that stacks its faces, the skeleton at 0 and a
// message at 1 (the error's text, or what an empty list says), and names them in its own Face
// (skeleton, error and, for a list, empty). Each answers whether it showed one of them, so that
// the caller shows the data otherwise:
//
//   if (showSkeletonOrError(jobs, m_face, m_faces, m_message))
//       return;
//   placeJobs(*jobs.value());

#include "shared/widgets/app/async_view_state.h"
#include "shared/widgets/paint/app_text.h"

#include <QStackedLayout>
#include <QString>

namespace talvine {

// The skeleton before the first result, or the error with `describe(value)` as its text.
template <class Face, class T, class Describe>
bool showSkeletonOrError(const state::AsyncValue<T>& value, Face& face, QStackedLayout* faces, AppText* message,
                         Describe describe)
{
    switch (asyncViewStateOf(value)) {
    case AsyncViewState::skeleton:
        face = Face::skeleton;
        faces->setCurrentIndex(0);
        return true;
    case AsyncViewState::error:
        face = Face::error;
        message->setText(describe(value));
        faces->setCurrentIndex(1);
        return true;
    case AsyncViewState::data:
        break;
    }
    return false;
}

// The same with "Error: " and the error's message as its text.
template <class Face, class T>
bool showSkeletonOrError(const state::AsyncValue<T>& value, Face& face, QStackedLayout* faces, AppText* message)
{
    return showSkeletonOrError(value, face, faces, message, [](const state::AsyncValue<T>& failed) {
        return QStringLiteral("Error: ") + failed.errorMessage();
    });
}

// The same for a list, and the empty face with `empty` as its text when the list has no rows.
template <class Face, class T>
bool showSkeletonErrorOrEmpty(const state::AsyncValue<T>& value, Face& face, QStackedLayout* faces, AppText* message,
                              const QString& empty)
{
    if (showSkeletonOrError(value, face, faces, message))
        return true;
    if (!value.value()->isEmpty())
        return false;
    face = Face::empty;
    message->setText(empty);
    faces->setCurrentIndex(1);
    return true;
}

}  // namespace talvine
