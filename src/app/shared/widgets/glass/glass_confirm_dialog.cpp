/*
 * buildConfirmBody assembles a header of title and message and a footer of two equal buttons that
 * close the sheet with false or true; showGlassConfirmDialog opens it through showAppBottomSheet
 * and turns the value the sheet closed with into a bool.
 */
#include "shared/widgets/glass/glass_confirm_dialog.h"

#include "core/theme/app_theme.h"
#include "shared/widgets/button/app_button.h"
#include "shared/widgets/glass/app_bottom_sheet.h"
#include "shared/widgets/paint/app_text.h"
#include "shared/widgets/paint/kit_font.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace talvine {
namespace {

// Height cap of the confirmation sheet as a fraction of the window height, below the sheet default
// of 0.85.
constexpr qreal kConfirmSheetFraction = 0.48;

QWidget* buildConfirmBody(AppBottomSheet* sheet, const QString& title, const QString& message,
                          const QString& confirmLabel, const QString& cancelLabel)
{
    auto* header = new QWidget;
    header->setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* titleText = new AppText(title, kitFont(20, 700), QColor(), Qt::AlignLeft);
    // The invalid QColor given to the constructor is left to this function, which reads the
    // primary text colour from the theme of the widget.
    titleText->setColorFunction([](const QWidget* w) { return AppTheme::primaryTextColorOf(w); });
    titleText->setObjectName(QStringLiteral("confirmTitle"));
    auto* messageText = new AppText(message, kitFont(14), QColor(), Qt::AlignLeft, 1.5);
    messageText->setColorFunction([](const QWidget* w) { return AppTheme::secondaryTextColorOf(w); });
    messageText->setObjectName(QStringLiteral("confirmMessage"));
    column->addWidget(titleText);
    column->addWidget(messageText);

    auto* footer = new QWidget;
    footer->setAttribute(Qt::WA_TranslucentBackground);
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    auto* cancel = new AppButton(cancelLabel, AppButtonVariant::outline, AppButtonSize::md);
    auto* confirm = new AppButton(confirmLabel, AppButtonVariant::destructive, AppButtonSize::md);
    cancel->setObjectName(QStringLiteral("confirmCancel"));
    confirm->setObjectName(QStringLiteral("confirmAccept"));
    // Both buttons expand with a stretch of 1, so they split the row evenly.
    for (AppButton* button : {cancel, confirm}) {
        button->setExpand(true);
        row->addWidget(button, 1);
    }
    // The sheet is the context of these connections, so they end when the sheet is deleted.
    QObject::connect(cancel, &AppButton::clicked, sheet, [sheet] { sheet->closeWith(false); });
    QObject::connect(confirm, &AppButton::clicked, sheet, [sheet] { sheet->closeWith(true); });

    // No scrolling part: header and footer only, spaced 12 and 16.
    return new AppBottomSheetScrollableContent(header, nullptr, footer, 12, 16);
}

}  // namespace

QCoro::Task<bool> showGlassConfirmDialog(QWidget* context, QString title, QString message, QString confirmLabel,
                                         QString cancelLabel)
{
    // Named locals, not temporaries, inside the co_await expression.
    AppBottomSheet::Builder builder = [title, message, confirmLabel, cancelLabel](AppBottomSheet* sheet) {
        return buildConfirmBody(sheet, title, message, confirmLabel, cancelLabel);
    };
    QCoro::Task<QVariant> shown = showAppBottomSheet(context, std::move(builder), kConfirmSheetFraction);
    // Suspends until the sheet closes; a dismissed sheet yields an invalid QVariant, which the
    // check below turns into false.
    const QVariant answer = co_await std::move(shown);
    // A sheet closed without a value counts as no.
    co_return answer.typeId() == QMetaType::Bool&& answer.toBool();
}

}  // namespace talvine
