#pragma once

// All text input of the application: AppTextField (a plain field) and AppTextFormField (a field
// of a form, with a validator and its message), one look chosen by a preset (AppFieldStyle).
//
//   auto* search = new AppTextField(AppFieldStyle::Preset::search);
//   search->setHint(QStringLiteral("Search jobs"));
//   connect(search, &AppTextField::textEdited, this, &Screen::onSearch);  // the user's edits only
//   search->setErrorText(QStringLiteral("Location could not be resolved right now"));
//
//   auto* composer = new AppTextField(AppFieldStyle::Preset::message);
//   composer->setEnterSends(true);               // Enter sends, Shift+Enter breaks the line
//   connect(composer, &AppTextField::submitted, this, &Screen::send);
//
//   auto* email = new AppTextFormField(AppFieldStyle::Preset::email);
//   email->setLabel(QStringLiteral("Email"));
//   email->setValidator([](const QString& text) -> std::optional<QString> { ... });
//   form->addField(email);                       // AppForm::validate() checks every field
//   connect(email, &AppTextFormField::submitted, this, &Screen::send);
//
// The field itself plays the part of the text controller: text(), setText(), textChanged()
// (every change, setText's too) and textEdited() (only the changes the user makes).
// Its focus goes to the editor inside (setFocus(), hasFocus()). Enter in a one-line field emits
// submitted(text); with the action key `next` it then moves the focus to the next field.

#include "shared/widgets/form/app_field_style.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QLineEdit;
class QTextEdit;

namespace talvine {

class AppIconButton;
class AppText;

enum class AppKeyboardType { text, multiline, emailAddress, number, phone, url };
enum class AppTextInputAction { none, next, done, search, newline };
enum class AppTextCapitalization { none, sentences, words };

namespace detail {
class FieldFrame;
}

// What both fields share: the label above, the painted box with the editor (and a search icon or
// a show/hide button), the description and the error message below.
class AppTextFieldBase : public QWidget {
    Q_OBJECT
public:
    using Preset = AppFieldStyle::Preset;

    Preset preset() const { return m_preset; }

    QString text() const;
    void setText(const QString& text);

    void setLabel(const QString& label);
    QString label() const;
    void setHint(const QString& hint);
    QString hint() const { return m_hint; }

    void setKeyboardType(std::optional<AppKeyboardType> type);
    // The keyboard in effect: the caller's, else text for one line and multiline for more.
    AppKeyboardType keyboardType() const;
    void setTextInputAction(AppTextInputAction action);
    AppTextInputAction textInputAction() const { return m_action; }
    void setEnableSuggestions(bool enabled);
    bool suggestionsEnabled() const { return m_suggestions; }
    void setAutofillHints(const QStringList& hints);
    QStringList autofillHints() const { return m_autofillHints; }

    // The look for the current theme: the preset's, then the caller's change.
    AppFieldStyle currentStyle() const;
    void setStyleDelta(AppFieldStyleDelta delta);

    // The error message shown now, or nothing.
    std::optional<QString> errorText() const { return m_error; }
    // Whether the box paints in its focused state.
    bool isEditorFocused() const;
    // The box around the editor (for tests and for callers that align to it).
    QWidget* fieldBox() const;
    QLineEdit* lineEdit() const { return m_line; }
    QTextEdit* textEdit() const { return m_multi; }
    // The show/hide button of a password field (nullptr otherwise).
    AppIconButton* passwordToggle() const { return m_toggle; }
    bool isObscured() const { return m_obscured; }
    void setObscured(bool obscured);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // Every change of the text, by the user or by setText().
    void textChanged(const QString& text);
    // A change the user made (typing, deleting, pasting, undo), never one by setText(); after
    // textChanged().
    void textEdited(const QString& text);
    void submitted(const QString& text);

protected:
    AppTextFieldBase(Preset preset, bool multiline, QWidget* parent);

    void setErrorText(const std::optional<QString>& error);
    void setAutocorrect(bool on);
    void setCapitalization(AppTextCapitalization capitalization);
    void setLineCounts(int minLines, int maxLines);
    void setDescriptionText(const QString& description);
    void setEnterSubmits(bool on) { m_enterSends = on; }
    bool enterSubmits() const { return m_enterSends; }
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    virtual void onUserTextChange() {}

private:
    friend class detail::FieldFrame;
    void applyStyle();
    void applyInputHints();
    void updateMultilineHeight();
    void applyLineHeight();
    void handleSubmit();
    void buildSearchPrefix();
    void buildPasswordToggle();

    Preset m_preset;
    AppFieldStyleDelta m_delta;
    QString m_hint;
    std::optional<AppKeyboardType> m_keyboard;
    AppTextInputAction m_action = AppTextInputAction::none;
    AppTextCapitalization m_capitalization = AppTextCapitalization::none;
    bool m_suggestions = true;
    bool m_autocorrect = true;
    QStringList m_autofillHints;
    int m_minLines = 1;
    int m_maxLines = 1;
    bool m_obscured = false;
    bool m_settingLineHeight = false;
    int m_blockCount = 0;
    bool m_settingText = false;
    bool m_enterSends = false;
    std::optional<QString> m_error;

    AppText* m_label = nullptr;
    detail::FieldFrame* m_frame = nullptr;
    QLineEdit* m_line = nullptr;
    QTextEdit* m_multi = nullptr;
    QWidget* m_prefix = nullptr;
    AppIconButton* m_toggle = nullptr;
    AppText* m_description = nullptr;
    AppText* m_errorLabel = nullptr;
};

// A plain field: standard, search, multiline or message. Always enabled for typing.
class AppTextField : public AppTextFieldBase {
    Q_OBJECT
public:
    explicit AppTextField(Preset preset = Preset::standard, QWidget* parent = nullptr);
    // Line counts: standard 1 (or the caller's), multiline the caller's, message 1 to 4 (0 keeps
    // the preset's). A field of more than one line is a multi-line editor from the start.
    AppTextField(Preset preset, int minLines, int maxLines, QWidget* parent = nullptr);

    void setMinLines(int lines);
    void setMaxLines(int lines);
    int minLines() const;
    int maxLines() const;
    void setDescription(const QString& description) { setDescriptionText(description); }
    // Shows the message under the box and the box in the error look (nothing: neither) until
    // the next call; typing leaves it as it is.
    void setErrorText(const std::optional<QString>& error) { AppTextFieldBase::setErrorText(error); }
    // In a field of more than one line (the message preset): Enter and Return emit submitted(text)
    // instead of breaking the line, and Shift+Enter breaks it. Off by default.
    void setEnterSends(bool on) { setEnterSubmits(on); }
    bool enterSends() const { return enterSubmits(); }
    void setAutocorrect(bool on) { AppTextFieldBase::setAutocorrect(on); }
    void setTextCapitalization(AppTextCapitalization capitalization) { setCapitalization(capitalization); }

private:
    int m_min = 1;
    int m_max = 1;
};

// A field of a form: one line, validated on every change once the user has typed, and by
// validate(). Presets email and password fix their keyboard, suggestions and autofill hints.
class AppTextFormField : public AppTextFieldBase {
    Q_OBJECT
public:
    using Validator = std::function<std::optional<QString>(const QString& text)>;

    explicit AppTextFormField(Preset preset = Preset::standard, QWidget* parent = nullptr);

    void setValidator(Validator validator) { m_validator = std::move(validator); }
    // Runs the validator now and shows its message; true when the text is valid.
    bool validate();
    // Clears the message.
    void reset();

protected:
    void onUserTextChange() override;

private:
    Validator m_validator;
};

}  // namespace talvine
