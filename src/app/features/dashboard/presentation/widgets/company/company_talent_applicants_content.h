#pragma once

// The company's applicants page of the talent screen: every application to its jobs, newest
// first, one CompanyApplicantTile each (kept by application across reloads), with a skeleton
// before the first result, "Error: ..." for a failed load and "No applicants yet" for none. It
// scrolls its own rows.
//
//   auto* page = new CompanyTalentApplicantsContent(container);

#include <QWidget>

class QScrollArea;
class QStackedLayout;

namespace talvine {

namespace state {
class ProviderContainer;
}

class AppText;
class KeyedTileList;

class CompanyTalentApplicantsContent : public QWidget {
    Q_OBJECT
public:
    enum class Face { skeleton, error, empty, list };

    explicit CompanyTalentApplicantsContent(state::ProviderContainer& container, QWidget* parent = nullptr);

    Face face() const { return m_face; }
    // The centred line of the error and empty faces.
    AppText* messageText() const { return m_message; }
    KeyedTileList* list() const { return m_list; }
    QScrollArea* scrollArea() const { return m_scroll; }

private:
    void showApplicants();

    state::ProviderContainer& m_container;
    QStackedLayout* m_faces;
    AppText* m_message;
    KeyedTileList* m_list;
    QScrollArea* m_scroll;
    Face m_face = Face::skeleton;
};

}  // namespace talvine
