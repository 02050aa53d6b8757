#pragma once

// Records the messages logged while it exists (category, type and text) instead of printing
// them, so a test can check what was logged and under which category.
//
//   LogCapture log;
//   ...;
//   QVERIFY(log.contains("talvine.auth", QtWarningMsg, "users row"));

#include <QList>
#include <QString>
#include <QtGlobal>

struct LoggedMessage {
    QString category;
    QtMsgType type;
    QString text;
};

class LogCapture {
public:
    LogCapture() : m_previous(qInstallMessageHandler(&LogCapture::handle)), m_outer(current()) { current() = this; }
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        current() = m_outer;
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const QList<LoggedMessage>& messages() const { return m_messages; }
    bool contains(const QString& category, QtMsgType type, const QString& fragment) const
    {
        for (const LoggedMessage& m : m_messages) {
            if (m.category == category && m.type == type && m.text.contains(fragment))
                return true;
        }
        return false;
    }

private:
    static LogCapture*& current()
    {
        static LogCapture* capture = nullptr;
        return capture;
    }
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (LogCapture* capture = current())
            capture->m_messages.append({QString::fromUtf8(context.category ? context.category : ""), type, text});
    }

    QtMessageHandler m_previous;
    LogCapture* m_outer;
    QList<LoggedMessage> m_messages;
};
