#include "shared/widgets/app/async_list.h"

#include "shared/widgets/button/app_button.h"
#include "shared/widgets/layout/layout_builders.h"
#include "shared/widgets/layout/window_resize_follower.h"
#include "shared/widgets/nav/dashboard_shell_scaffold.h"
#include "shared/widgets/paint/app_text.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace talvine {

using namespace layout;

AsyncList::AsyncList(const AsyncListStyle& style, QWidget* parent)
    : QWidget(parent),
      m_style(style),
      m_errorText([](const QString& message) { return QStringLiteral("Error: ") + message; }),
      m_message(new AppText(QString(), style.message, Qt::AlignCenter)),
      m_retry(new AppButton(QStringLiteral("Retry"), style.retryVariant, style.retrySize)),
      m_rows(new KeyedTileList(style.columns))
{
    m_rows->setSpacing(style.spacing, style.spacing);
    m_retry->setObjectName(QStringLiteral("asyncListRetry"));
    connect(m_retry, &AppButton::clicked, this, [this] {
        if (m_retryCall)
            m_retryCall();
    });

    m_skeletonHolder = new QWidget;
    m_skeletonBox = new QVBoxLayout(m_skeletonHolder);
    m_skeletonBox->setSpacing(0);
    // The button and the gap above it take no room without a retry.
    m_retryBox = column({gap(style.retryGap), aligned(m_retry, Qt::AlignHCenter)});
    m_retryBox->hide();
    // The icon over the empty line and its gap take no room without an icon.
    m_emptyIconBox = column({gap(style.emptyIconGap)});
    m_emptyIconBox->hide();
    m_emptyFaceHolder = new QWidget;
    m_emptyFaceBox = setColumn(m_emptyFaceHolder, {});
    m_emptyFaceHolder->hide();
    QWidget* messagePage = column({stretch(), m_emptyIconBox, m_message, m_emptyFaceHolder, m_retryBox, stretch()},
                                  {.padding = style.messagePadding});
    if (style.scrolls) {
        m_scroll = scrollColumn({m_rows});
        m_rowsPage = m_scroll;
    } else {
        m_rowsPage = column({m_rows});
    }
    // One page shows at a time; a hidden page takes no room, so a list that does not scroll is
    // as tall as the face it shows.
    auto* faces = new QVBoxLayout(this);
    faces->setContentsMargins(0, 0, 0, 0);
    faces->setSpacing(0);
    for (QWidget* page : {m_skeletonHolder, messagePage, m_rowsPage})
        faces->addWidget(page, 1);
    m_pages = {m_skeletonHolder, messagePage, m_rowsPage};
    new WindowResizeFollower(
        this, [this] { applyBottomInset(); }, [this] { applyBottomInset(); });
    applyBottomInset();
    showFace(Face::skeleton);
}

void AsyncList::setSkeleton(QWidget* skeleton)
{
    if (m_skeleton)
        delete m_skeleton;
    m_skeleton = skeleton;
    if (skeleton)
        m_skeletonBox->addWidget(skeleton);
}

void AsyncList::setEmptyText(const QString& text)
{
    m_emptyText = text;
    if (m_face == Face::empty)
        m_message->setText(text);
}

void AsyncList::setEmptyIcon(QWidget* icon)
{
    delete m_emptyIcon;
    m_emptyIcon = icon;
    m_emptyIconBox->setVisible(icon != nullptr);
    if (!icon)
        return;
    static_cast<QBoxLayout*>(m_emptyIconBox->layout())->insertWidget(0, icon, 0, Qt::AlignHCenter);
    icon->setVisible(m_face == Face::empty);
}

void AsyncList::setEmptyFace(QWidget* face)
{
    if (face == m_emptyFace)
        return;
    if (m_emptyFace)
        delete m_emptyFace;
    m_emptyFace = face;
    if (face) {
        append(m_emptyFaceBox, {face});
        face->show();  // shows with its holder, also when that is on screen already
    }
    showFace(m_face);
}

void AsyncList::setErrorText(ErrorText errorText)
{
    m_errorText = std::move(errorText);
}

void AsyncList::setRetry(std::function<void()> retry)
{
    m_retryCall = std::move(retry);
    m_retryBox->setVisible(m_retryCall && m_face == Face::error);
}

void AsyncList::showError(const QString& errorMessage)
{
    m_message->setText(m_errorText ? m_errorText(errorMessage) : errorMessage);
    showFace(Face::error);
}

void AsyncList::showFace(Face face)
{
    if (face == Face::empty)
        m_message->setText(m_emptyText);
    // A face of its own stands in for the empty line.
    const bool ownEmptyFace = face == Face::empty && m_emptyFace;
    m_message->setVisible(!ownEmptyFace);
    m_emptyFaceHolder->setVisible(ownEmptyFace);
    m_retryBox->setVisible(face == Face::error && m_retryCall);
    if (m_emptyIcon)
        m_emptyIcon->setVisible(face == Face::empty);
    const int page = face == Face::skeleton ? 0 : face == Face::rows ? 2 : 1;
    for (int i = 0; i < m_pages.size(); ++i)
        m_pages[i]->setVisible(i == page);
    // The face takes the whole list now, not at the next layout pass: whatever reads or grabs it
    // right after finds it laid out, as a page of a stack would be.
    layout()->activate();
    const bool changed = face != m_face;
    m_face = face;
    if (changed)
        emit faceChanged(face);
}

void AsyncList::applyBottomInset()
{
    const int inset = appBottomNavReservedHeight(this) > 0 ? m_style.bottomInsetOverBar : m_style.bottomInset;
    if (inset == m_bottomInset)
        return;
    m_bottomInset = inset;
    QMargins margins = m_style.padding;
    margins.setBottom(inset);
    switch (m_style.skeletonRoom) {
    case AsyncListStyle::SkeletonRoom::paddingAndInset:
        m_skeletonBox->setContentsMargins(margins);
        break;
    case AsyncListStyle::SkeletonRoom::padding:
        m_skeletonBox->setContentsMargins(m_style.padding);
        break;
    case AsyncListStyle::SkeletonRoom::none:
        m_skeletonBox->setContentsMargins(QMargins());
        break;
    }
    QWidget* rowsBox = m_scroll ? m_scroll->widget() : m_rowsPage;
    if (m_style.insetInsideRows) {
        rowsBox->layout()->setContentsMargins(m_style.padding.left(), m_style.padding.top(), m_style.padding.right(),
                                              0);
        m_rows->setContentsMargins(0, 0, 0, inset);
    } else {
        rowsBox->layout()->setContentsMargins(margins);
    }
}

}  // namespace talvine
