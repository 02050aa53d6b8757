#pragma once

// The composer under an open conversation: the message field (Enter sends, Shift+Enter breaks
// the line, one line growing to four) and the send button, on a subtle glass bar. The field
// stays editable while a message is sent; the button shows a spinner meanwhile and does nothing.
//
//   auto* composer = new ChatMessageComposer;
//   composer->setHint(QStringLiteral("Type a message..."));
//   connect(composer, &ChatMessageComposer::sendRequested, this, &Page::send);  // Enter or the button
//   composer->setSending(true);
//   // the field plays the text controller: composer->field()->text(), ->setText({})

#include "features/chat/presentation/widgets/chat_style.h"

#include <QWidget>

namespace talvine {

class AppIconButton;
class AppTextField;
class GlassSurface;

class ChatMessageComposer : public QWidget {
    Q_OBJECT
public:
    explicit ChatMessageComposer(const ThemedStyle<ChatComposerStyle>& style = chatComposerStyle(),
                                 QWidget* parent = nullptr);

    void setHint(const QString& hint);
    QString hint() const;
    void setSending(bool sending);
    bool isSending() const { return m_sending; }

    AppTextField* field() const { return m_field; }
    AppIconButton* sendButton() const { return m_send; }

signals:
    // Enter in the field or a click of the send button, with the field's text then.
    void sendRequested(const QString& text);

private:
    AppTextField* m_field;
    AppIconButton* m_send;
    GlassSurface* m_bar;
    bool m_sending = false;
};

}  // namespace talvine
