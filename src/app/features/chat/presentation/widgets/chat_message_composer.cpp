/*
 * Builds the message composer from the themed style: a text field filling a row beside a
 * bottom-aligned send button, inside a glass bar, inside the widget's padded column. Enter in the
 * field and a click on the button both end in sendRequested. The field's submitted signal is
 * forwarded as it is. The button's click goes through a lambda that reads the field's current
 * text. setSending only records the flag and switches the button's loading state; emptying the
 * field after a send is left to the caller, through field().
 */
#include "features/chat/presentation/widgets/chat_message_composer.h"

#include "shared/widgets/button/app_icon_button.h"
#include "shared/widgets/form/app_text_field.h"
#include "shared/widgets/glass/glass_surface.h"
#include "shared/widgets/layout/layout_builders.h"

namespace talvine {

ChatMessageComposer::ChatMessageComposer(const ThemedStyle<ChatComposerStyle>& style, QWidget* parent)
    : QWidget(parent),
      m_field(new AppTextField(AppFieldStyle::Preset::message)),
      m_send(new AppIconButton(AppIcon::material(QStringLiteral("send")).withSize(style.of(this).sendIconSize),
                               AppButtonVariant::primary, AppButtonSize::md)),
      m_bar(new GlassSurface(GlassIntensity::subtle, style.of(this).barRadius))
{
    using namespace layout;
    const ChatComposerStyle& s = style.of(this);
    setObjectName(QStringLiteral("ChatMessageComposer"));
    setAttribute(Qt::WA_TranslucentBackground);

    m_field->setObjectName(QStringLiteral("chat_message_field"));
    m_field->setEnterSends(true);
    m_field->setTextCapitalization(AppTextCapitalization::sentences);
    // The delta looks the style up again through the field each time it runs, so it takes the look
    // of the field's own theme. It holds `style` by reference, so the style passed to the
    // constructor must outlive every run of the delta.
    m_field->setStyleDelta([field = m_field, &style](AppFieldStyle& fieldStyle) {
        const ChatComposerStyle& look = style.of(field);
        fieldStyle.radius = look.fieldRadius;
        fieldStyle.border = {look.fieldBorder, look.fieldBorderWidth};
        fieldStyle.focusedBorder = {look.fieldFocusedBorder, look.fieldFocusedBorderWidth};
    });
    m_send->setObjectName(QStringLiteral("chat_send_button"));
    m_send->setAccessibleName(QStringLiteral("Send"));
    m_send->setToolTip(QStringLiteral("Send"));

    m_bar->setPadding(s.barPadding);
    m_bar->setContentWidget(row({fill(m_field), gap(s.fieldGap), aligned(m_send, Qt::AlignBottom)}));
    setColumn(this, {m_bar}, {.padding = s.padding});

    connect(m_field, &AppTextField::submitted, this, &ChatMessageComposer::sendRequested);
    // clicked carries no text, so the text is read from the field at the moment of the click.
    connect(m_send, &AppIconButton::clicked, this, [this] { emit sendRequested(m_field->text()); });
}

void ChatMessageComposer::setHint(const QString& hint)
{
    m_field->setHint(hint);
}

QString ChatMessageComposer::hint() const
{
    return m_field->hint();
}

void ChatMessageComposer::setSending(bool sending)
{
    m_sending = sending;
    // m_sending only backs isSending(). The button's loading state is the one thing that shows the
    // send in progress.
    m_send->setLoading(sending);
}

}  // namespace talvine
