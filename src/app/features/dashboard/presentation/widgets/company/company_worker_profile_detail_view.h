#pragma once

// The body of the company's view of a worker: a header card (avatar, name, profession,
// portfolio headline, place, summary pills and "Message"), the sections "Experience & Work" and
// "Skills & Extras", and two tabs, "Documents" and "Portfolio". Documents and portfolio items
// open in the document viewer, pictures in the portfolio gallery. It only reads.
//
//   auto* view = new CompanyWorkerProfileDetailView(profile, documents, [this] { openChat(); });

#include <QJsonObject>
#include <QList>
#include <QWidget>

#include <functional>

class QBoxLayout;
class QScrollArea;

namespace talvine {

class AppButton;
class GlassTabBar;
class WorkerProfileTabSwitcher;

class CompanyWorkerProfileDetailView : public QWidget {
    Q_OBJECT
public:
    CompanyWorkerProfileDetailView(const QJsonObject& profile, const QList<QJsonObject>& documents,
                                   std::function<void()> onMessage, QWidget* parent = nullptr);

    // Shows a new profile and documents, keeping the selected tab.
    void setData(const QJsonObject& profile, const QList<QJsonObject>& documents);

    int selectedTab() const { return m_selectedTab; }
    void selectTab(int index);
    GlassTabBar* tabBar() const { return m_tabs; }
    AppButton* messageButton() const { return m_message; }
    // The documents and portfolio contents (named "company-worker-documents-tab" and
    // "company-worker-portfolio-tab").
    QWidget* documentsTab() const;
    QWidget* portfolioTab() const;
    QScrollArea* scrollArea() const { return m_scroll; }

    // The summary pills of a profile: the gender as shown, availability, experience and the first
    // two employment types; blanks and repeats dropped.
    static QStringList summaryChips(const QJsonObject& profile);
    // "Male" and "Female" for those words in any case, other values trimmed as written, "-" for none.
    static QString displayGender(const QJsonValue& value);

private:
    void rebuild();

    QJsonObject m_profile;
    QList<QJsonObject> m_documents;
    std::function<void()> m_onMessage;
    int m_selectedTab = 0;
    QBoxLayout* m_box;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_column = nullptr;
    GlassTabBar* m_tabs = nullptr;
    AppButton* m_message = nullptr;
    WorkerProfileTabSwitcher* m_switcher = nullptr;
};

}  // namespace talvine
