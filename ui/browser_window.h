// The browser view: shows the page rendered in place of the editor window, and the help page.
#pragma once

#include "ui/page_view.h"

#include <QFrame>
#include <QUrl>
#include <QWidget>

class Tbrowser_form : public QWidget
{
    Q_OBJECT
public:
    explicit Tbrowser_form(QWidget *parent = nullptr);

    QFrame *Bevel1 = nullptr;
    // Created on the first page shown, so that start-up does not pay for the browser engine.
    PageView *WebBrowser1 = nullptr;

    void show_page(const QByteArray &page, const QString &charset, const QUrl &document_url);
    void navigate(const QUrl &location);
    // Ends the shown page, as when the editor takes the view's place: nothing of it runs on unseen.
    void stop_page();
    // Another document (New, Open): its preview starts at the top. The same document, shown again, returns
    // to where the reader left it, and the help page keeps its own place.
    void forget_place();

    // The last location asked for (a page's document address or the help page), for the program's checks.
    int pages_shown() const { return pages_shown_; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormResize();
    PageView *page_view();

    int pages_shown_ = 0;
};
