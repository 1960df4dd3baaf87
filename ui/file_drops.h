// Files dropped onto a window: taken as documents to open, while any other drop (text) goes on as before.
#pragma once

#include <QObject>

class QString;
class QWidget;

// Takes from a widget (and from the viewport it scrolls, if it is a scroll area) every drag that carries a
// local file, and announces the first such file when it is dropped. Drags without one reach the widget
// untouched, so dropped text is still inserted. Knows nothing of the widget beyond QWidget.
class FileDropFilter : public QObject
{
    Q_OBJECT
public:
    // Makes `target` accept drops and watches it; owned by it.
    explicit FileDropFilter(QWidget *target);

signals:
    void file_dropped(const QString &path);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
