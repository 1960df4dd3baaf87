// Where the reader was in each page the browser view shows, so that showing the page again returns there.
#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>
#include <map>

class QWebEnginePage;

class PagePlaces : public QObject
{
    Q_OBJECT
public:
    explicit PagePlaces(QObject *parent = nullptr);

    // Follows `page`, about to load `url` as the page kept under `key`: once loaded it goes to that key's
    // place (unless the reader has scrolled meanwhile), and from then on where it is scrolled is that place.
    // A page that goes elsewhere (a followed link) is no longer followed.
    void follow(QWebEnginePage *page, const QString &key, const QUrl &url);
    // Forgets the place kept under `key`: its next page starts at the top.
    void forget(const QString &key);

signals:
    // The followed page has gone to its place, or had none to go to.
    void place_restored();
    // Where the followed page is scrolled to has been noted, with the element at the top of the view.
    void place_noted();

private:
    // The last place of a page: its scroll position and length (CSS pixels) always, and the element at the
    // top of the view as the page last described it (stale once the page has scrolled since).
    struct Place
    {
        QPointF position;
        qreal length = 0;
        QVariantMap element;
    };

    bool is_followed(const QWebEnginePage *page) const;
    void loaded(QWebEnginePage *page, bool ok);
    void scrolled(QWebEnginePage *page, QPointF position);
    void note_element();
    QString restore_script(const Place &place) const;

    std::map<QString, Place> places_;
    QPointer<QWebEnginePage> page_;
    QString key_;
    QUrl url_;
    bool settled_ = false; // loaded and gone to its place: its scrolling is the reader's
    QTimer note_timer_;
};
