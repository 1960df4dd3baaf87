// Files dropped onto the editor or the strip.
#include "ui/file_drops.h"

#include <QAbstractScrollArea>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace {

// The first local file a drag carries, or an empty string.
QString dropped_file(const QMimeData *data)
{
    if (data == nullptr || !data->hasUrls())
        return {};
    const QList<QUrl> urls = data->urls();
    for (const QUrl &url : urls)
        if (url.isLocalFile())
            return url.toLocalFile();
    return {};
}

// Accepts the drag as a copy (or a link): never as a move, after which a file manager deletes its file.
bool take(QDropEvent *drag)
{
    const Qt::DropActions possible = drag->possibleActions();
    if (possible.testFlag(Qt::CopyAction))
        drag->setDropAction(Qt::CopyAction);
    else if (possible.testFlag(Qt::LinkAction))
        drag->setDropAction(Qt::LinkAction);
    else
        return false;
    drag->accept();
    return true;
}

} // namespace

FileDropFilter::FileDropFilter(QWidget *target) : QObject(target)
{
    target->setAcceptDrops(true);
    target->installEventFilter(this);
    // A scroll area receives its drags on its viewport.
    if (auto *scrolling = qobject_cast<QAbstractScrollArea *>(target))
        scrolling->viewport()->installEventFilter(this);
}

bool FileDropFilter::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return QObject::eventFilter(watched, event);
    // Enter and move events are drop events too (QDragEnterEvent derives from QDragMoveEvent).
    auto *drag = static_cast<QDropEvent *>(event);
    const QString path = dropped_file(drag->mimeData());
    if (path.isEmpty() || !take(drag))
        return false;
    if (type == QEvent::Drop)
        emit file_dropped(path);
    return true;
}
