#pragma once

// The company's applicants page of the talent screen: every application to its jobs, newest
// first, one CompanyApplicantTile each (kept by application across reloads), with a skeleton
// before the first result, "Error: ..." for a failed load and "No applicants yet" for none. It
// scrolls its own rows.
//
//   auto* page = new CompanyTalentApplicantsContent(container);

#include <QWidget>

class QScrollArea;

namespace talvine {

namespace state {
class ProviderContainer;
}

class AppText;
class AsyncList;
class KeyedTileList;

class CompanyTalentApplicantsContent : public QWidget {
    Q_OBJECT
public:
    enum class Face { skeleton, error, empty, list };

    explicit CompanyTalentApplicantsContent(state::ProviderContainer& container, QWidget* parent = nullptr);

    Face face() const;
    // The centred line of the error and empty faces.
    AppText* messageText() const;
    KeyedTileList* list() const;
    QScrollArea* scrollArea() const;

private:
    void showApplicants();

    state::ProviderContainer& m_container;
    AsyncList* m_list;
};

}  // namespace talvine
