#pragma once

// One list that shows a read: its skeleton before the first result, the error (with "Retry" when
// the list is given a retry) or the empty line when the result says so, and otherwise one row
// widget per row, kept by key across new lists and updated in place (KeyedTileList), so a row's
// own state survives a reload. After any result has been shown it stays while a reload runs. The
// last row stays clear of the shell's floating bottom bar; the inset follows the window.
//
//   m_list = new AsyncList(kJobListStyle);
//   m_list->setSkeleton(jobListSkeleton());
//   m_list->setEmptyText(QStringLiteral("No jobs"));
//   m_list->setRetry([this] { m_container.invalidate(jobsProvider); });      // optional
//   m_container.listen(jobsProvider, this, [this](const auto& jobs) {
//       m_list->setValue(jobs, jobIdOf,
//                        [](const QJsonObject& job) { return new JobCard(job); },
//                        [](JobCard& card, const QJsonObject& job) { card.setJob(job); });
//   }, {.fireImmediately = true});
//
// The error face says "Error: " and the error's message unless setErrorText says otherwise. An
// empty result shows the empty line, or the face given to setEmptyFace (an icon over a line),
// centred in the same place.

#include "shared/widgets/app/async_list_style.h"
#include "shared/widgets/app/async_view_state.h"
#include "shared/widgets/layout/keyed_tile_list.h"

#include <QList>
#include <QWidget>

#include <functional>

class QBoxLayout;
class QScrollArea;
class QVBoxLayout;

namespace talvine {

class AppButton;
class AppText;

class AsyncList : public QWidget {
    Q_OBJECT
public:
    enum class Face { skeleton, error, empty, rows };
    using ErrorText = std::function<QString(const QString& errorMessage)>;

    explicit AsyncList(const AsyncListStyle& style = {}, QWidget* parent = nullptr);

    // The face before the first result (the list owns it; an earlier one is deleted).
    void setSkeleton(QWidget* skeleton);
    // The line of an empty result.
    void setEmptyText(const QString& text);
    // An icon over the empty line, centred, the style's emptyIconGap above the line (the list
    // owns it; an earlier one is deleted). It shows on the empty face only; its gap stays on the
    // error face, so that the line stands where it would stand under the icon.
    void setEmptyIcon(QWidget* icon);
    // A face of its own for an empty result, in place of the line (the list owns it; an earlier
    // one is deleted; none goes back to the line).
    void setEmptyFace(QWidget* face);
    // The line of a failed result, from the error's message.
    void setErrorText(ErrorText errorText);
    // Shows "Retry" under the error; a tap calls `retry`. None (the default) shows no button.
    void setRetry(std::function<void()> retry);

    // Shows the state of `value`; with data, keyOf(row) gives each row's key, build(row) a new row
    // widget and update(widget, row) brings a kept one up to date (as KeyedTileList::setRows).
    template <class Row, class KeyOf, class Build, class Update>
    void setValue(const state::AsyncValue<QList<Row>>& value, KeyOf keyOf, Build build, Update update)
    {
        switch (asyncViewStateOf(value)) {
        case AsyncViewState::skeleton:
            showFace(Face::skeleton);
            return;
        case AsyncViewState::error:
            showError(value.errorMessage());
            return;
        case AsyncViewState::data:
            break;
        }
        const QList<Row>& rows = *value.value();
        if (rows.isEmpty()) {
            showFace(Face::empty);
            return;
        }
        m_rows->setRows(rows, keyOf, build, update);
        showFace(Face::rows);
    }

    Face face() const { return m_face; }
    // The face in a screen's own names: its `skeleton`, `error` and `empty`, and `rows` for the
    // rows (a screen that calls them a list, a grid).
    template <class ScreenFace> ScreenFace faceAs(ScreenFace rows) const
    {
        switch (m_face) {
        case Face::skeleton:
            return ScreenFace::skeleton;
        case Face::error:
            return ScreenFace::error;
        case Face::empty:
            return ScreenFace::empty;
        case Face::rows:
            break;
        }
        return rows;
    }
    // The row widgets in row order, with their keys.
    KeyedTileList* rows() const { return m_rows; }
    // The scroll area of the rows (nullptr for a list that does not scroll).
    QScrollArea* scrollArea() const { return m_scroll; }
    // The line of the error and empty faces; the Retry button (hidden unless there is a retry).
    AppText* messageText() const { return m_message; }
    // The icon over the empty line, or nullptr.
    QWidget* emptyIcon() const { return m_emptyIcon; }
    // The face of an empty result given to setEmptyFace, or nullptr.
    QWidget* emptyFace() const { return m_emptyFace; }
    AppButton* retryButton() const { return m_retry; }
    // The room below the last row now.
    int bottomInset() const { return m_bottomInset; }
    const AsyncListStyle& style() const { return m_style; }

signals:
    void faceChanged(AsyncList::Face face);

private:
    void showFace(Face face);
    void showError(const QString& errorMessage);
    void applyBottomInset();

    AsyncListStyle m_style;
    Face m_face = Face::skeleton;
    QString m_emptyText;
    ErrorText m_errorText;
    std::function<void()> m_retryCall;
    int m_bottomInset = -1;
    QWidget* m_skeletonHolder;
    QVBoxLayout* m_skeletonBox;
    QWidget* m_skeleton = nullptr;
    AppText* m_message;
    QWidget* m_emptyIconBox;
    QWidget* m_emptyIcon = nullptr;
    QWidget* m_emptyFaceHolder;
    QBoxLayout* m_emptyFaceBox;
    QWidget* m_emptyFace = nullptr;
    AppButton* m_retry;
    QWidget* m_retryBox;
    KeyedTileList* m_rows;
    QWidget* m_rowsPage;
    QList<QWidget*> m_pages;
    QScrollArea* m_scroll = nullptr;
};

}  // namespace talvine
