// What the browser view needs from a page renderer; the program plugs in the web engine, windows that
// never preview pages (and their tests) run without it.
#pragma once

#include <QByteArray>
#include <QUrl>
#include <QWidget>

class PageView : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
    // Renders `page` (bytes in `charset`) as if it were the file `document_url`: relative links resolve
    // there.
    virtual void show_page(const QByteArray &page, const QString &charset, const QUrl &document_url) = 0;
    // Loads a location (the help page).
    virtual void navigate(const QUrl &location) = 0;
    // Ends the shown page: its scripts, timers and messages stop and its renderer is freed.
    virtual void stop_page() = 0;
    // The next page shown is another document: it starts at its top, not where the last one was left.
    virtual void forget_place() = 0;
};

using PageViewFactory = PageView *(*)(QWidget *parent);
void set_page_view_factory(PageViewFactory factory);
