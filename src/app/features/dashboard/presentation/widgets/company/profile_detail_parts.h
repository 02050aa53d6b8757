#pragma once

// The parts the company's applicant detail and worker profile screens are built of: a titled
// glass section, a labelled value row, a labelled row of chips and the chip itself, and a line
// of secondary text.
//
//   auto* section = new ProfileSectionCard(QStringLiteral("Profile"), {
//       new ProfileInfoRow(QStringLiteral("Email"), email),
//       new ProfileChipRow(QStringLiteral("Skills"), skills, ProfileChip::Shape::tag)});

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace talvine {

class AppButton;
class AppText;
class GlassCard;

// A line in the secondary text colour at `size` (regular weight).
AppText* profileSecondaryLine(const QString& text, int size = 12);

// A failed load: the message centred (secondary text) and a "Retry" button 16 below it, inside
// 24 of padding.
class DetailErrorState : public QWidget {
    Q_OBJECT
public:
    explicit DetailErrorState(QWidget* parent = nullptr);
    void setMessage(const QString& message);
    AppText* messageText() const { return m_message; }
    AppButton* retryButton() const { return m_retry; }

signals:
    void retryRequested();

private:
    AppText* m_message;
    AppButton* m_retry;
};

// A medium glass card with the title (16, bold) over its rows.
class ProfileSectionCard : public QWidget {
    Q_OBJECT
public:
    ProfileSectionCard(const QString& title, const QList<QWidget*>& rows, QWidget* parent = nullptr);
    QString title() const;

private:
    AppText* m_title;
};

// The label in a column 132 wide and the value beside it, top-aligned, 6 above and below.
class ProfileInfoRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLabelWidth = 132;

    ProfileInfoRow(const QString& label, const QString& value, QWidget* parent = nullptr);
    QString label() const;
    QString value() const;

private:
    AppText* m_label;
    AppText* m_value;
};

// A text on a tint of the brand blue: a tag (radius 14, 10 by 7 inside) or a fully rounded pill.
class ProfileChip : public QWidget {
    Q_OBJECT
public:
    enum class Shape { tag, pill };

    ProfileChip(const QString& text, Shape shape, QWidget* parent = nullptr);
    QString text() const { return m_text; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    Shape m_shape;
};

// A labelled row of chips, wrapped 8 apart; with no items exactly the info row with "-".
class ProfileChipRow : public QWidget {
    Q_OBJECT
public:
    ProfileChipRow(const QString& label, const QStringList& items, ProfileChip::Shape shape, QWidget* parent = nullptr);
    QString label() const { return m_label; }
    QStringList items() const { return m_items; }

private:
    QString m_label;
    QStringList m_items;
};

}  // namespace talvine
