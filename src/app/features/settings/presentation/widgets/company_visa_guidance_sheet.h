#pragma once

// The visa guidance hub for companies hiring from abroad: the official visa application
// providers, three employer questions, and the usual route and provider per destination country,
// filtered by a search and a provider chip; the providers' pages open in the system browser.

#include <QList>
#include <QString>
#include <QWidget>

namespace talvine {

class AppChoiceGroup;
class AppText;
class AppTextField;

namespace visa_guidance {

struct Provider {
    QString name;
    QString website;
};
struct Route {
    QString country;
    QString visaType;
    QString commonUse;
    QString provider;
    QString website;
};

// The providers' official home pages, in the hub's order.
const QList<Provider>& providers();
// The country directory, in the hub's order; each row's website is its provider's.
const QList<Route>& directory();
inline const QString kAllProviders = QStringLiteral("All providers");

// The rows shown for a search text and a chip: the text (trimmed, any case) found in the country,
// provider or common use, and the row's provider equal to the chip unless it is "All providers".
QList<Route> filterDirectory(const QString& query, const QString& chip);

}  // namespace visa_guidance

// The hub's content (the sheet's body).
class CompanyVisaGuidanceSheet : public QWidget {
    Q_OBJECT
public:
    explicit CompanyVisaGuidanceSheet(QWidget* parent = nullptr);

    AppTextField* searchField() const { return m_search; }
    AppChoiceGroup* chips() const { return m_chips; }
    // The countries of the directory tiles on show, in order.
    QStringList shownCountries() const;
    // "No matching visa routes found." while nothing passes the filter.
    AppText* emptyText() const { return m_empty; }

private:
    void applyFilter();
    static void launch(const QString& address);

    AppTextField* m_search;
    AppChoiceGroup* m_chips;
    AppText* m_empty;
    QList<QPair<QString, QWidget*>> m_tiles;
};

// Opens the hub in the kit's bottom sheet (up to 0.92 of the window) and returns at once.
void showCompanyVisaGuidanceSheet(QWidget* context);

}  // namespace talvine
