#pragma once

// What the company's detail pages (an applicant, a worker's profile) share: a nested header
// titled as the page whose back arrow pops the router, over three faces in the desktop content
// width (the skeleton, the error with "Retry", and the holder of the data), the page background,
// and the choice among the faces for the page's read. A page derives from it, reads its detail
// and, unless showSkeletonOrErrorOf() showed one of the others, puts the data in dataHolder()
// and calls showDataFace(); "Retry" calls its retry().

#include "shared/widgets/app/async_view_state.h"

#include <QString>
#include <QWidget>

class QStackedLayout;

namespace talvine {

namespace state {
class ProviderContainer;
}

class AppButton;
class AppScreenHeader;
class AppText;

class CompanyDetailScreen : public QWidget {
    Q_OBJECT
public:
    enum class Face { skeleton, error, data };

    Face face() const { return m_face; }
    AppScreenHeader* header() const { return m_header; }
    AppText* errorText() const { return m_errorText; }
    AppButton* retryButton() const { return m_retry; }

protected:
    CompanyDetailScreen(state::ProviderContainer& container, const QString& title, QWidget* skeleton, QWidget* parent);

    // The skeleton, or the error as `describe` words it, for `detail`; answers whether it showed
    // one. Otherwise the face is the data's from now on.
    template <class T, class Describe> bool showSkeletonOrErrorOf(const state::AsyncValue<T>& detail, Describe describe)
    {
        switch (asyncViewStateOf(detail)) {
        case AsyncViewState::skeleton:
            showFace(Face::skeleton);
            return true;
        case AsyncViewState::error:
            showError(describe(detail.error()));
            return true;
        case AsyncViewState::data:
            break;
        }
        m_face = Face::data;
        return false;
    }
    QWidget* dataHolder() const { return m_dataHolder; }
    void showDataFace();
    virtual void retry() = 0;

    void paintEvent(QPaintEvent* event) override;

    state::ProviderContainer& m_container;

private:
    void showFace(Face face);
    void showError(const QString& message);

    AppScreenHeader* m_header;
    QStackedLayout* m_faces;
    AppText* m_errorText;
    AppButton* m_retry;
    QWidget* m_dataHolder;
    Face m_face = Face::skeleton;
};

}  // namespace talvine
