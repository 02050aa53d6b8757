// Qt's own texts in the app's language: the context menu of the app's text field and the
// toolkit's standard dialog buttons follow AppLocalizations::setCurrent, in Turkish from Qt's
// translations and back in English; a picture of the field's menu in Turkish for the gallery.

#include "core/localization/app_localizations.h"
#include "core/localization/toolkit_translations.h"
#include "core/theme/app_theme.h"
#include "shared/widgets/form/app_text_field.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace talvine;

namespace {

// An action's text as the user reads it: no mnemonic mark, no shortcut.
QString shown(const QString& text)
{
    return text.section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
}

// A window holding one of the app's text fields with some text in it.
struct FieldWindow {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    AppTextField* field = new AppTextField;

    FieldWindow()
    {
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(24, 24, 24, 24);
        field->setLabel(AppLocalizations::of(window.get()).fullName());
        field->setText(QStringLiteral("Elif Yılmaz"));
        layout->addWidget(field);
        layout->addStretch();
        window->resize(420, 300);
        window->show();
    }

    // The menu the field's own context menu event opens, as a right click does.
    QMenu* openContextMenu() const
    {
        QLineEdit* line = field->lineEdit();
        const QPoint at(line->width() / 3, line->height() / 2);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, line->mapToGlobal(at));
        QCoreApplication::sendEvent(line, &event);
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* menu = qobject_cast<QMenu*>(w); menu && menu->isVisible())
                return menu;
        }
        return nullptr;
    }
};

QStringList actionTexts(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* action : menu->actions()) {
        if (!action->isSeparator())
            texts << shown(action->text());
    }
    return texts;
}

}  // namespace

class TestToolkitTranslations : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { AppTheme::apply(Brightness::light); }
    void cleanup()
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (qobject_cast<QMenu*>(w))
                w->close();
        }
        AppLocalizations::setCurrent(AppLocale(QStringLiteral("en")));
    }

    void qtsTextsFollowTheLanguage_data()
    {
        QTest::addColumn<QStringList>("languages");  // set one after the other
        QTest::addColumn<QStringList>("menu");  // the field's context menu
        QTest::addColumn<QString>("cancel");  // a dialog's standard button
        const QStringList english{"Undo", "Redo", "Cut", "Copy", "Paste", "Delete", "Select All"};
        const QStringList turkish{QString::fromUtf8("Geri al"),   QString::fromUtf8("Yinele"),
                                  QString::fromUtf8("Kes"),       QString::fromUtf8("Kopyala"),
                                  QString::fromUtf8("Yapıştır"),  QString::fromUtf8("Sil"),
                                  QString::fromUtf8("Tümünü Seç")};
        QTest::newRow("English") << QStringList{"en"} << english << "Cancel";
        QTest::newRow("Turkish") << QStringList{"tr"} << turkish << QString::fromUtf8("İptal");
        QTest::newRow("Turkish, then English") << QStringList{"tr", "en"} << english << "Cancel";
        QTest::newRow("English, then Turkish") << QStringList{"en", "tr"} << turkish << QString::fromUtf8("İptal");
        QTest::newRow("Turkish twice") << QStringList{"tr", "en", "tr"} << turkish << QString::fromUtf8("İptal");
    }
    void qtsTextsFollowTheLanguage()
    {
        QFETCH(QStringList, languages);
        QFETCH(QStringList, menu);
        QFETCH(QString, cancel);
        for (const QString& language : languages)
            AppLocalizations::setCurrent(AppLocale(language));
        QCOMPARE(ToolkitTranslations::language(),
                 languages.last() == QLatin1String("en") ? QString() : languages.last());

        FieldWindow w;
        QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
        QMenu* contextMenu = w.openContextMenu();
        QVERIFY(contextMenu);
        QCOMPARE(actionTexts(contextMenu), menu);
        QDialogButtonBox buttons(QDialogButtonBox::Cancel);
        QCOMPARE(shown(buttons.button(QDialogButtonBox::Cancel)->text()), cancel);
    }

    // Installing Qt's translations makes Qt post a language change of its own to every window; the
    // widgets hear of each switch once, when the app tells them.
    void eachSwitchIsHeardOnce()
    {
        struct Counting : QWidget {
            int changes = 0;
            void changeEvent(QEvent* event) override
            {
                if (event->type() == QEvent::LanguageChange)
                    ++changes;
                QWidget::changeEvent(event);
            }
        } widget;
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        AppLocalizations::setCurrent(AppLocale(QStringLiteral("tr")));
        QCOMPARE(widget.changes, 1);
        AppLocalizations::setCurrent(AppLocale(QStringLiteral("en")));
        QCOMPARE(widget.changes, 2);
        QCoreApplication::processEvents();
        QCOMPARE(widget.changes, 2);
    }

    void contextMenuPictureInTurkish()
    {
        AppLocalizations::setCurrent(AppLocale(QStringLiteral("tr")));
        FieldWindow w;
        QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
        w.field->lineEdit()->selectAll();
        QMenu* menu = w.openContextMenu();
        QVERIFY(menu);
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        QVERIFY(actionTexts(menu).contains(QString::fromUtf8("Tümünü Seç")));

        // The window with the menu where it opened over it.
        QImage picture = w.window->grab().toImage();
        QPainter painter(&picture);
        painter.drawPixmap(w.window->mapFromGlobal(menu->pos()), menu->grab());
        painter.end();
        const QString dir = QStringLiteral(TALVINE_GALLERY_DIR "/toolkit");
        QVERIFY(QDir().mkpath(dir));
        QVERIFY(picture.save(dir + QStringLiteral("/text-field-context-menu-tr.png")));
    }
};

QTEST_MAIN(TestToolkitTranslations)
#include "tst_toolkit_translations.moc"
