// Where the reader was in each page the browser view shows. The page describes the element at the top of its
// view after each scroll; loaded again, it looks for that element (by its id, else by its tag, its place
// among the elements of that tag and the start of its text) and scrolls to it, else to the same fraction of
// its length. The scripts run in a world of their own: the page's scripts can neither see nor fake them.
#include "ui/page_places.h"

#include <QJsonDocument>
#include <QSizeF>
#include <QWebEnginePage>
#include <QWebEngineScript>

using namespace Qt::StringLiterals;

namespace {

// Describes the first element under the top edge of the view (not the body or the document itself).
const QString describe_script = uR"JS((function () {
  var root = document.scrollingElement || document.documentElement;
  var place = { x: window.scrollX, y: window.scrollY, length: root ? root.scrollHeight : 0 };
  var element = null;
  for (var row = 1; row < 60 && !element; row += 12) {
    var columns = [window.innerWidth / 2, 12, window.innerWidth - 12];
    for (var i = 0; i < columns.length && !element; ++i) {
      var found = document.elementFromPoint(columns[i], row);
      if (found && found !== document.body && found !== document.documentElement) element = found;
    }
  }
  if (!element) return place;
  // The start of its text, read from its text nodes: textContent would copy a whole section.
  var text = '';
  var walker = document.createTreeWalker(element, NodeFilter.SHOW_TEXT);
  while (text.length < 80 && walker.nextNode()) text += walker.currentNode.nodeValue;
  place.id = element.id || '';
  place.tag = element.localName;
  place.index = Array.prototype.indexOf.call(document.getElementsByTagName(element.localName), element);
  place.text = text.slice(0, 80);
  place.offset = -element.getBoundingClientRect().top;
  return place;
})())JS"_s;

// Goes to `place` unless the reader has scrolled already; answers how.
const QString restore_script_text = uR"JS((function (place) {
  if (window.scrollX !== 0 || window.scrollY !== 0) return 'moved';
  var root = document.scrollingElement || document.documentElement;
  if (!root) return 'empty';
  var textStart = function (element) {
    var text = '';
    var walker = document.createTreeWalker(element, NodeFilter.SHOW_TEXT);
    while (text.length < 80 && walker.nextNode()) text += walker.currentNode.nodeValue;
    return text.slice(0, 80);
  };
  var target = null;
  if (place.id) target = document.getElementById(place.id);
  if (!target && place.tag) {
    // Edits above it move it among its kind: looked for nearest its old place first.
    var list = document.getElementsByTagName(place.tag);
    var same = function (index) {
      var element = list[index];
      return element && textStart(element) === place.text ? element : null;
    };
    target = same(place.index);
    for (var step = 1; !target && step < 2000; ++step)
      target = same(place.index + step) || same(place.index - step);
  }
  if (target) {
    window.scrollTo(place.x, target.getBoundingClientRect().top + window.scrollY + place.offset);
    return 'element';
  }
  window.scrollTo(place.x, place.fraction * root.scrollHeight);
  return 'fraction';
})(%1))JS"_s;

} // namespace

PagePlaces::PagePlaces(QObject *parent) : QObject(parent)
{
    setObjectName(u"page_places"_s);
    // A pause in scrolling, so that a fast scroll asks the page once.
    note_timer_.setSingleShot(true);
    note_timer_.setInterval(200);
    connect(&note_timer_, &QTimer::timeout, this, &PagePlaces::note_element);
}

void PagePlaces::follow(QWebEnginePage *page, const QString &key, const QUrl &url)
{
    if (page_)
        disconnect(page_, nullptr, this, nullptr);
    note_timer_.stop();
    page_ = page;
    key_ = key;
    url_ = url.adjusted(QUrl::RemoveFragment);
    settled_ = false;
    connect(page, &QWebEnginePage::loadFinished, this, [this, page](bool ok) { loaded(page, ok); });
    connect(page, &QWebEnginePage::scrollPositionChanged, this,
            [this, page](QPointF position) { scrolled(page, position); });
}

void PagePlaces::forget(const QString &key)
{
    places_.erase(key);
}

bool PagePlaces::is_followed(const QWebEnginePage *page) const
{
    return page && page == page_ && page->url().adjusted(QUrl::RemoveFragment) == url_;
}

void PagePlaces::loaded(QWebEnginePage *page, bool ok)
{
    if (settled_ || !is_followed(page))
        return;
    const auto kept = places_.find(key_);
    if (!ok || kept == places_.end()) {
        settled_ = true;
        emit place_restored();
        return;
    }
    QPointer<QWebEnginePage> alive(page);
    page->runJavaScript(restore_script(kept->second), QWebEngineScript::ApplicationWorld,
                        [this, alive](const QVariant &) {
                            if (!alive || alive != page_)
                                return;
                            settled_ = true;
                            // Where it went is the place from now on.
                            scrolled(alive, alive->scrollPosition());
                            emit place_restored();
                        });
}

void PagePlaces::scrolled(QWebEnginePage *page, QPointF position)
{
    if (!settled_ || !is_followed(page))
        return;
    Place &place = places_[key_];
    place.position = position;
    place.length = page->contentsSize().height();
    note_timer_.start();
}

void PagePlaces::note_element()
{
    if (!settled_ || !is_followed(page_))
        return;
    QPointer<QWebEnginePage> alive(page_);
    const QString key = key_;
    page_->runJavaScript(describe_script, QWebEngineScript::ApplicationWorld,
                         [this, alive, key](const QVariant &value) {
                             if (!alive || alive != page_ || key != key_)
                                 return;
                             const QVariantMap described = value.toMap();
                             Place &place = places_[key];
                             // Scrolled again since it was asked: the next note describes that place.
                             if (qAbs(described.value(u"y"_s).toDouble() - place.position.y()) >= 1)
                                 return;
                             place.element = described;
                             emit place_noted();
                         });
}

QString PagePlaces::restore_script(const Place &place) const
{
    QVariantMap target;
    // The element, when the page described it where it still stands; else the fraction of the length.
    if (!place.element.isEmpty() && qAbs(place.element.value(u"y"_s).toDouble() - place.position.y()) < 1)
        target = place.element;
    target.insert(u"x"_s, place.position.x());
    target.insert(u"fraction"_s, place.length > 0 ? place.position.y() / place.length : 0.0);
    if (!target.contains(u"offset"_s))
        target.insert(u"offset"_s, 0);
    const QByteArray json = QJsonDocument::fromVariant(target).toJson(QJsonDocument::Compact);
    return restore_script_text.arg(QString::fromUtf8(json));
}
