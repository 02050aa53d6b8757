/*
 * Builds the kit text field as a column of label, painted frame, description and error text, with
 * a spacer before each of the last three. The frame holds either a single-line QLineEdit or a
 * multiline QTextEdit, plus a search icon before it or a password toggle after it, depending on
 * the preset. The style is computed fresh from the theme and the caller's delta each time it is
 * needed, and applyStyle pushes it into the children whenever the palette, enabled state or error
 * changes. A multiline editor's height follows its content in whole lines, clamped to the min and
 * max line counts. AppTextField only sets those counts, while AppTextFormField revalidates on
 * every text change.
 */
#include "shared/widgets/form/app_text_field.h"

#include "shared/widgets/button/app_icon_button.h"
#include "shared/widgets/paint/app_icon.h"
#include "shared/widgets/paint/app_text.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProxyStyle>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QVBoxLayout>

#include <cmath>

namespace talvine {
namespace {

// QLineEdit keeps this much room before its text; the layout gives it back so the text starts
// exactly at the content padding.
constexpr int kLineEditInset = 2;
// These are the heights given to the spacers above the frame and below it when the label,
// description or error is shown.
constexpr int kLabelGap = 6;
constexpr int kBelowGap = 6;
// These are the room before and after the search icon. The text itself starts right after the
// icon, because the padding on the left is dropped when a prefix is present.
constexpr int kSearchIconBefore = 14;
constexpr int kSearchIconAfter = 8;

// Obscured text is drawn with bullets.
class BulletStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == QStyle::SH_LineEdit_PasswordCharacter)
            return 0x2022;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// A single style is shared by every obscured line edit and is owned by the application object. The
// QPointer lets the style be created again if that object ever destroys it.
QStyle* bulletStyle()
{
    static QPointer<QStyle> style;
    if (!style) {
        style = new BulletStyle;
        style->setParent(qApp);
    }
    return style;
}

qreal lineHeightPx(const AppFieldStyle& style)
{
    // A font set in points has no pixel size, so 15 is assumed; with the default 1.35 that gives a
    // 20.25 px line.
    const qreal px = style.textFont.pixelSize() > 0 ? style.textFont.pixelSize() : 15;
    return px * style.textLineHeight;
}

// The search icon before the text, coloured by the field's state.
class SearchIcon : public QWidget {
public:
    explicit SearchIcon(AppTextFieldBase* field) : QWidget(field), m_field(field)
    {
        setAccessibleName(QStringLiteral("Search"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    QSize sizeHint() const override
    {
        const int icon = m_field->currentStyle().iconSize;
        // With a 16 px icon the width is 14 + 16 + 8 − 2 = 36. The line edit's own 2 px inset is
        // taken off so the gap after the icon comes out at 8.
        return {kSearchIconBefore + icon + kSearchIconAfter - kLineEditInset, icon};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const AppFieldStyle style = m_field->currentStyle();
        QPainter painter(this);
        // The icon is drawn 14 px from the left edge and centred vertically; its colour follows
        // the editor's focus and the field's enabled state.
        const QRectF box(kSearchIconBefore, (height() - style.iconSize) / 2.0, style.iconSize, style.iconSize);
        AppIcon::material(QStringLiteral("search"))
            .paint(painter, box, style.iconSize, style.iconColorFor(m_field->isEditorFocused(), !m_field->isEnabled()));
    }

private:
    AppTextFieldBase* m_field;
};

}  // namespace

namespace detail {

// The painted box: fill and border by state, the hint while the text is empty, and the row of
// prefix, editor and toggle inside the content padding.
class FieldFrame : public QWidget {
public:
    explicit FieldFrame(AppTextFieldBase* field) : QWidget(field), m_field(field), m_row(new QHBoxLayout(this))
    {
        m_row->setSpacing(0);
        setAttribute(Qt::WA_TranslucentBackground);
    }
    QHBoxLayout* row() const { return m_row; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const AppFieldStyle style = m_field->currentStyle();
        const bool focused = m_field->isEditorFocused();
        const bool disabled = !m_field->isEnabled();
        const AppFieldStyle::Border& border = style.borderFor(focused, disabled, m_field->m_error.has_value());
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Half the border width is taken off the rectangle and the radius, so the stroke stays
        // inside the widget and the corners still meet its edge.
        const qreal inset = border.width / 2.0;
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), style.radius - inset,
                            style.radius - inset);
        painter.fillPath(path, style.fillFor(focused, disabled));
        painter.setPen(QPen(border.color, border.width));
        painter.drawPath(path);

        // The hint is painted by the frame only while the text is empty and a hint exists.
        if (!m_field->text().isEmpty() || m_field->hint().isEmpty())
            return;
        QWidget* editor = m_field->m_line ? static_cast<QWidget*>(m_field->m_line) : m_field->m_multi;
        if (!editor)
            return;
        // The editor is a child of the frame, so its geometry is already in the frame's
        // coordinates.
        QRectF area = QRectF(editor->geometry());
        painter.setFont(style.hintFont);
        painter.setPen(style.hintColor);
        if (m_field->m_line) {
            // The hint is moved right by the line edit's inset, so it lines up with where typed
            // text starts, and is cut with an ellipsis at the editor's width.
            area.adjust(kLineEditInset, 0, 0, 0);
            const QString shown
                = QFontMetricsF(style.hintFont).elidedText(m_field->hint(), Qt::ElideRight, area.width());
            painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
        } else {
            // In a multiline editor the hint keeps to the height of the first line instead of
            // centring in the whole box.
            area.setHeight(lineHeightPx(style));
            painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_field->hint());
        }
    }

private:
    AppTextFieldBase* m_field;
    QHBoxLayout* m_row;
};

}  // namespace detail

AppTextFieldBase::AppTextFieldBase(Preset preset, bool multiline, QWidget* parent) : QWidget(parent), m_preset(preset)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The column's item order is fixed at label 0, spacer 1, frame 2, spacer 3, description 4,
    // spacer 5, error 6. setLabel, setDescriptionText and setErrorText find their spacers by these
    // indexes.
    m_label = new AppText(QString(), QFont(), Qt::black, Qt::AlignLeft, 0, this);
    m_label->hide();
    column->addWidget(m_label);
    column->addSpacing(0);

    m_frame = new detail::FieldFrame(this);
    column->addWidget(m_frame);

    if (multiline) {
        m_multi = new QTextEdit(m_frame);
        m_multi->setAcceptRichText(false);
        m_multi->setFrameShape(QFrame::NoFrame);
        m_multi->setTabChangesFocus(true);
        m_multi->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_multi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        m_multi->setLineWrapMode(QTextEdit::WidgetWidth);
        m_multi->document()->setDocumentMargin(0);
        m_multi->viewport()->setAutoFillBackground(false);
        m_multi->setAutoFillBackground(false);
        m_multi->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        m_multi->installEventFilter(this);
        m_frame->row()->addWidget(m_multi);
        connect(m_multi, &QTextEdit::textChanged, this, [this] {
            // applyLineHeight edits the document and so fires this signal; the flag makes those
            // edits invisible to listeners. A change in the block count means a new paragraph,
            // which needs the fixed line height as well.
            if (!m_settingLineHeight) {
                if (m_multi->document()->blockCount() != m_blockCount)
                    applyLineHeight();
                m_frame->update();
                const QString text = m_multi->toPlainText();
                emit textChanged(text);
                onUserTextChange();
                // textChanged fires for every change, but textEdited only fires when setText is
                // not running.
                if (!m_settingText)
                    emit textEdited(text);
            }
        });
        // Any change in the laid-out document size, such as wrapping or a new line, refits the
        // editor's height.
        connect(m_multi->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
                [this] { updateMultilineHeight(); });
        // The editor becomes the focus proxy, so giving focus to the field puts the cursor in the
        // editor.
        setFocusProxy(m_multi);
    } else {
        m_line = new QLineEdit(m_frame);
        m_line->setFrame(false);
        m_line->setAutoFillBackground(false);
        m_line->setAttribute(Qt::WA_MacShowFocusRect, false);
        m_line->installEventFilter(this);
        m_frame->row()->addWidget(m_line, 1);
        connect(m_line, &QLineEdit::textChanged, this, [this](const QString& text) {
            m_frame->update();
            emit textChanged(text);
            onUserTextChange();
            if (!m_settingText)
                emit textEdited(text);
        });
        connect(m_line, &QLineEdit::returnPressed, this, &AppTextFieldBase::handleSubmit);
        setFocusProxy(m_line);
    }

    m_description = new AppText(QString(), QFont(), Qt::black, Qt::AlignLeft, 0, this);
    m_description->hide();
    column->addSpacing(0);
    column->addWidget(m_description);
    m_errorLabel = new AppText(QString(), QFont(), Qt::black, Qt::AlignLeft, 0, this);
    m_errorLabel->hide();
    column->addSpacing(0);
    column->addWidget(m_errorLabel);

    if (preset == Preset::search) {
        m_keyboard = AppKeyboardType::text;
        m_action = AppTextInputAction::search;
        m_autocorrect = false;
        buildSearchPrefix();
    } else if (preset == Preset::password) {
        m_obscured = true;
        m_suggestions = false;
        m_autofillHints = {QStringLiteral("password")};
        buildPasswordToggle();
    } else if (preset == Preset::email) {
        m_autofillHints = {QStringLiteral("email")};
    }
    // Only the single-line editor gets bullet echo; a multiline editor shows its text even when
    // m_obscured is set.
    if (m_line && m_obscured) {
        m_line->setStyle(bulletStyle());
        m_line->setEchoMode(QLineEdit::Password);
    }
    // Styling and input hints come last, because they read the editors, the prefix and the toggle
    // built above.
    applyStyle();
    applyInputHints();
}

void AppTextFieldBase::buildSearchPrefix()
{
    m_prefix = new SearchIcon(this);
    // The icon takes the field as the widget whose style and state it reads, but it lives in the
    // frame's row at position 0, before the editor.
    m_prefix->setParent(m_frame);
    m_frame->row()->insertWidget(0, m_prefix);
}

void AppTextFieldBase::buildPasswordToggle()
{
    // The toggle sits in a holder widget so that applyStyle can put toggleButtonPadding on the
    // holder's layout. NoFocus keeps it out of the Tab order, which handleSubmit also depends on.
    m_toggle = new AppIconButton(AppIcon::material(QStringLiteral("visibility")), AppButtonVariant::outline,
                                 AppButtonSize::sm, m_frame);
    m_toggle->setFocusPolicy(Qt::NoFocus);
    auto* holder = new QWidget(m_frame);
    auto* box = new QHBoxLayout(holder);
    box->setSpacing(0);
    box->addWidget(m_toggle);
    m_frame->row()->addWidget(holder);
    m_toggle->setAccessibleName(QStringLiteral("Show password"));
    connect(m_toggle, &AppIconButton::clicked, this, [this] { setObscured(!m_obscured); });
}

void AppTextFieldBase::setObscured(bool obscured)
{
    m_obscured = obscured;
    // Only a line edit has an echo mode; for a multiline editor only the toggle and the input
    // hints change.
    if (m_line)
        m_line->setEchoMode(obscured ? QLineEdit::Password : QLineEdit::Normal);
    if (m_toggle) {
        m_toggle->setAppIcon(
            AppIcon::material(obscured ? QStringLiteral("visibility") : QStringLiteral("visibility_off")));
        m_toggle->setAccessibleName(obscured ? QStringLiteral("Show password") : QStringLiteral("Hide password"));
    }
    applyInputHints();
}

QString AppTextFieldBase::text() const
{
    return m_line ? m_line->text() : m_multi->toPlainText();
}

void AppTextFieldBase::setText(const QString& text)
{
    // Setting the same text returns early, so no signals fire.
    if (text == this->text())
        return;
    // What the editor reports while this runs is the code's change, not the user's.
    QPointer<AppTextFieldBase> self(this);
    const bool outer = !m_settingText;
    m_settingText = true;
    if (m_line)
        m_line->setText(text);
    else
        m_multi->setPlainText(text);
    if (self && outer)
        m_settingText = false;
}

void AppTextFieldBase::setLabel(const QString& label)
{
    m_label->setText(label);
    m_label->setVisible(!label.isEmpty());
    auto* column = static_cast<QVBoxLayout*>(layout());
    // Spacer 1 sits between the label and the frame; it takes kLabelGap only while a label is
    // shown.
    if (auto* gap = column->itemAt(1)->spacerItem()) {
        gap->changeSize(0, label.isEmpty() ? 0 : kLabelGap, QSizePolicy::Minimum, QSizePolicy::Fixed);
        column->invalidate();
    }
    if (m_line)
        m_line->setAccessibleName(label);
    else
        m_multi->setAccessibleName(label);
}

QString AppTextFieldBase::label() const
{
    return m_label->text();
}

void AppTextFieldBase::setHint(const QString& hint)
{
    m_hint = hint;
    if (m_line)
        m_line->setAccessibleDescription(hint);
    m_frame->update();
}

void AppTextFieldBase::setDescriptionText(const QString& description)
{
    m_description->setText(description);
    m_description->setVisible(!description.isEmpty());
    auto* column = static_cast<QVBoxLayout*>(layout());
    if (auto* gap = column->itemAt(3)->spacerItem()) {
        gap->changeSize(0, description.isEmpty() ? 0 : kBelowGap, QSizePolicy::Minimum, QSizePolicy::Fixed);
        column->invalidate();
    }
}

void AppTextFieldBase::setErrorText(const std::optional<QString>& error)
{
    // Setting the same error does nothing, which spares a restyle and a relayout on every
    // keystroke of a field that stays valid.
    if (error == m_error)
        return;
    m_error = error;
    m_errorLabel->setText(error.value_or(QString()));
    m_errorLabel->setVisible(error.has_value());
    auto* column = static_cast<QVBoxLayout*>(layout());
    if (auto* gap = column->itemAt(5)->spacerItem()) {
        gap->changeSize(0, error ? kBelowGap : 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
        column->invalidate();
    }
    // The restyle recolours the label for the error, and updateGeometry is needed because the
    // error row changes the field's height.
    applyStyle();
    m_frame->update();
    updateGeometry();
}

void AppTextFieldBase::setKeyboardType(std::optional<AppKeyboardType> type)
{
    m_keyboard = type;
    applyInputHints();
}

AppKeyboardType AppTextFieldBase::keyboardType() const
{
    // The email preset always reports the email keyboard, whatever setKeyboardType stored.
    if (m_preset == Preset::email)
        return AppKeyboardType::emailAddress;
    if (m_keyboard)
        return *m_keyboard;
    // Without an explicit type, a multiline editor or a maxLines above 1 means the multiline
    // keyboard.
    return m_maxLines > 1 || m_multi ? AppKeyboardType::multiline : AppKeyboardType::text;
}

void AppTextFieldBase::setTextInputAction(AppTextInputAction action)
{
    m_action = action;
}

void AppTextFieldBase::setEnableSuggestions(bool enabled)
{
    m_suggestions = enabled;
    applyInputHints();
}

void AppTextFieldBase::setAutofillHints(const QStringList& hints)
{
    // The email preset keeps its email hint, and any hints passed in are dropped.
    m_autofillHints = m_preset == Preset::email ? QStringList{QStringLiteral("email")} : hints;
}

void AppTextFieldBase::setAutocorrect(bool on)
{
    m_autocorrect = on;
    applyInputHints();
}

void AppTextFieldBase::setCapitalization(AppTextCapitalization capitalization)
{
    m_capitalization = capitalization;
    applyInputHints();
}

void AppTextFieldBase::applyInputHints()
{
    Qt::InputMethodHints hints = Qt::ImhNone;
    switch (keyboardType()) {
    case AppKeyboardType::emailAddress:
        hints |= Qt::ImhEmailCharactersOnly;
        break;
    case AppKeyboardType::number:
        hints |= Qt::ImhFormattedNumbersOnly;
        break;
    case AppKeyboardType::phone:
        hints |= Qt::ImhDialableCharactersOnly;
        break;
    case AppKeyboardType::url:
        hints |= Qt::ImhUrlCharactersOnly;
        break;
    case AppKeyboardType::multiline:
        hints |= Qt::ImhMultiLine;
        break;
    case AppKeyboardType::text:
        break;
    }
    // Email fields always offer suggestions.
    const bool suggestions = m_preset == Preset::email || m_suggestions;
    // Prediction stays on only when suggestions and autocorrect are both on. The email preset
    // counts as having suggestions but still loses prediction when autocorrect is off.
    if (!suggestions || !m_autocorrect)
        hints |= Qt::ImhNoPredictiveText;
    if (m_capitalization == AppTextCapitalization::none)
        hints |= Qt::ImhNoAutoUppercase;
    if (m_obscured)
        hints |= Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText;
    if (m_line)
        m_line->setInputMethodHints(hints);
    else
        m_multi->setInputMethodHints(hints);
}

void AppTextFieldBase::setStyleDelta(AppFieldStyleDelta delta)
{
    m_delta = std::move(delta);
    applyStyle();
}

AppFieldStyle AppTextFieldBase::currentStyle() const
{
    // The style is built again on each call, so theme changes show up without a cached copy; the
    // caller's delta is applied on top.
    AppFieldStyle style = AppFieldStyle::resolve(this, m_preset);
    if (m_delta)
        m_delta(style);
    return style;
}

bool AppTextFieldBase::isEditorFocused() const
{
    return m_line ? m_line->hasFocus() : m_multi->hasFocus();
}

QWidget* AppTextFieldBase::fieldBox() const
{
    return m_frame;
}

void AppTextFieldBase::setLineCounts(int minLines, int maxLines)
{
    // Both counts are kept valid here: (0, 0) becomes (1, 1), and (3, 2) becomes (3, 3).
    m_minLines = std::max(1, minLines);
    m_maxLines = std::max(m_minLines, maxLines);
    applyInputHints();
    updateMultilineHeight();
}

void AppTextFieldBase::applyStyle()
{
    const AppFieldStyle style = currentStyle();
    const bool disabled = !isEnabled();
    const bool error = m_error.has_value();

    m_label->setTextFont(style.labelFont);
    m_label->setColor(error ? style.errorLabelColor : disabled ? style.disabledLabelColor : style.labelColor);
    m_description->setTextFont(style.descriptionFont);
    m_description->setColor(style.descriptionColor);
    m_errorLabel->setTextFont(style.errorFont);
    m_errorLabel->setColor(disabled ? style.disabledErrorColor : style.errorColor);

    QMargins padding = style.contentPadding;
    if (m_line) {
        // A prefix brings its own room before the icon, so the left padding becomes 0; otherwise 2
        // px is taken off for the line edit's inset, so 14 becomes 12. With a toggle, the right
        // side is left to the holder's padding.
        padding.setLeft(m_prefix ? 0 : std::max(0, padding.left() - kLineEditInset));
        if (m_toggle)
            padding.setRight(0);
    }
    m_frame->row()->setContentsMargins(padding);
    if (m_toggle) {
        m_toggle->setStyleDelta(style.toggleButtonStyle);
        m_toggle->parentWidget()->layout()->setContentsMargins(style.toggleButtonPadding);
    }

    QPalette palette = m_line ? m_line->palette() : m_multi->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, style.textColor);
    palette.setColor(QPalette::Disabled, QPalette::Text, style.disabledTextColor);
    palette.setColor(QPalette::PlaceholderText, style.hintColor);
    // The selection tint is the focused border colour at 0.28 opacity, so selections match the
    // theme's primary colour.
    QColor selection = style.focusedBorder.color;
    selection.setAlphaF(0.28f);
    palette.setColor(QPalette::Highlight, selection);
    palette.setColor(QPalette::HighlightedText, style.textColor);
    // The line edit gets a fixed height of one line, rounded up: 20.25 becomes 21.
    const int lineHeight = int(std::ceil(lineHeightPx(style)));
    if (m_line) {
        m_line->setPalette(palette);
        m_line->setFont(style.textFont);
        m_line->setFixedHeight(lineHeight);
    } else {
        m_multi->setPalette(palette);
        m_multi->viewport()->setPalette(palette);
        m_multi->setFont(style.textFont);
        m_multi->document()->setDefaultFont(style.textFont);
        applyLineHeight();
    }
    if (m_prefix)
        m_prefix->update();
    m_frame->update();
}

void AppTextFieldBase::applyLineHeight()
{
    // Every block gets the field's line height (new blocks are checked as they appear).
    m_settingLineHeight = true;
    QTextCursor cursor(m_multi->document());
    cursor.select(QTextCursor::Document);
    QTextBlockFormat format;
    format.setLineHeight(lineHeightPx(currentStyle()), QTextBlockFormat::FixedHeight);
    cursor.mergeBlockFormat(format);
    // The block count is stored so that the textChanged slot reapplies the line height only when
    // paragraphs are added or removed.
    m_blockCount = m_multi->document()->blockCount();
    m_settingLineHeight = false;
    updateMultilineHeight();
}

void AppTextFieldBase::updateMultilineHeight()
{
    if (!m_multi)
        return;
    const qreal line = lineHeightPx(currentStyle());
    const qreal content = m_multi->document()->size().height();
    // The content height is turned into a whole number of lines and clamped. For example, 61 px at
    // a 20.25 px line rounds to 3 lines; with a 1–4 range the height becomes ceil(60.75) = 61.
    const qreal lines = std::clamp(std::round(content / line), qreal(m_minLines), qreal(m_maxLines));
    const int height = int(std::ceil(lines * line));
    // The height is set only when it differs, because this runs on every resize and every document
    // size change.
    if (m_multi->height() != height || m_multi->minimumHeight() != height) {
        m_multi->setFixedHeight(height);
        updateGeometry();
    }
}

void AppTextFieldBase::handleSubmit()
{
    QPointer<AppTextFieldBase> self(this);
    // A slot on submitted may delete the field, so the field is checked before moving focus.
    emit submitted(text());
    // Only a single-line field whose action is next moves focus on submit.
    if (!self || m_action != AppTextInputAction::next || !m_line)
        return;
    // Move on to the next field that takes Tab focus (the password toggle does not).
    for (QWidget* w = m_line->nextInFocusChain(); w && w != m_line; w = w->nextInFocusChain()) {
        // Widgets with a focus proxy are skipped, such as other fields; their editors come later
        // in the chain and receive focus instead. The walk stops after one full loop back to this
        // editor.
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(window()) && w->isEnabled() && w->window() == window()
            && !w->focusProxy()) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

bool AppTextFieldBase::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_line || watched == m_multi) {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            m_frame->update();
            if (m_prefix)
                m_prefix->update();
        } else if (event->type() == QEvent::Resize && m_multi) {
            updateMultilineHeight();
        } else if (event->type() == QEvent::KeyPress && m_multi && m_enterSends) {
            auto* key = static_cast<QKeyEvent*>(event);
            // When enter sends, Return or Enter submits, and with Shift it inserts a newline.
            // Either way the key is consumed, so the editor never adds a second line break.
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                if (key->modifiers() & Qt::ShiftModifier) {
                    QTextCursor cursor = m_multi->textCursor();
                    cursor.insertText(QStringLiteral("\n"));
                    m_multi->setTextCursor(cursor);
                    m_multi->ensureCursorVisible();
                } else {
                    handleSubmit();
                }
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void AppTextFieldBase::changeEvent(QEvent* event)
{
    // A theme or enabled change alters the colours, so the whole style is pushed into the children
    // again.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::EnabledChange)
        applyStyle();
    QWidget::changeEvent(event);
}

QSize AppTextFieldBase::sizeHint() const
{
    const QSize hint = QWidget::sizeHint();
    // The field asks for a width of at least 200 but can shrink to 80 or less.
    return {std::max(hint.width(), 200), hint.height()};
}

QSize AppTextFieldBase::minimumSizeHint() const
{
    const QSize hint = QWidget::minimumSizeHint();
    return {std::min(hint.width(), 80), hint.height()};
}

AppTextField::AppTextField(Preset preset, QWidget* parent) : AppTextField(preset, 0, 0, parent) {}

// A QTextEdit is used for the multiline and message presets and for any maxLines above 1;
// everything else gets a line edit.
AppTextField::AppTextField(Preset preset, int minLines, int maxLines, QWidget* parent)
    : AppTextFieldBase(preset, preset == Preset::multiline || preset == Preset::message || maxLines > 1, parent)
{
    // A message field with no line counts given grows from 1 to 4 lines.
    if (preset == Preset::message && maxLines <= 0) {
        minLines = 1;
        maxLines = 4;
    }
    // For example, the one-argument constructor passes (0, 0), which becomes min 1 and max 1.
    m_max = std::max(1, maxLines);
    m_min = std::clamp(minLines, 1, m_max);
    if (preset == Preset::multiline || preset == Preset::message) {
        setCapitalization(AppTextCapitalization::sentences);
        setTextInputAction(AppTextInputAction::newline);
    }
    setLineCounts(m_min, m_max);
}

void AppTextField::setMinLines(int lines)
{
    m_min = std::max(1, lines);
    // Raising the minimum above the maximum raises the maximum with it.
    m_max = std::max(m_max, m_min);
    setLineCounts(m_min, m_max);
}

void AppTextField::setMaxLines(int lines)
{
    m_max = std::max(1, lines);
    // Lowering the maximum below the minimum lowers the minimum with it.
    m_min = std::min(m_min, m_max);
    setLineCounts(m_min, m_max);
}

int AppTextField::minLines() const
{
    return m_min;
}

int AppTextField::maxLines() const
{
    return m_max;
}

AppTextFormField::AppTextFormField(Preset preset, QWidget* parent) : AppTextFieldBase(preset, false, parent)
{
    // Form fields start with autocorrect off, which also turns predictive text off in
    // applyInputHints.
    AppTextFieldBase::setAutocorrect(false);
}

bool AppTextFormField::validate()
{
    // With no validator the field always counts as valid, and any shown error is cleared.
    const std::optional<QString> error = m_validator ? m_validator(text()) : std::nullopt;
    setErrorText(error);
    return !error.has_value();
}

void AppTextFormField::reset()
{
    setErrorText(std::nullopt);
}

void AppTextFormField::onUserTextChange()
{
    // This runs on every text change, including changes made by setText, so after reset() the next
    // edit shows the validator's message again.
    validate();
}

}  // namespace talvine
