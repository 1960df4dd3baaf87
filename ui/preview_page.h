// A previewed page and the boxes its messages wait in: the page's alert, confirm and prompt never hold the
// rest of the program, and every page ends with its scripts, timers and boxes.
#pragma once

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <QWebEnginePage>

namespace preview_detail {

using namespace Qt::StringLiterals;

// A page's alert, confirm, prompt or "leave the page?" question. Not modal: the browser view is a child
// window of the strip, so even a window-modal box would lock the strip, the palettes and the editor with it.
class PageMessageBox : public QDialog
{
public:
    enum class Kind { alert, confirm, prompt };

    PageMessageBox(Kind kind, const QString &message, const QString &default_text, bool offer_silence,
                   QWidget *parent)
        : QDialog(parent)
    {
        setObjectName(u"page_message"_s);
        setWindowTitle(u"Zarvik"_s);
        setMinimumWidth(320);
        auto *layout = new QVBoxLayout(this);
        auto *source = new QLabel(u"Сообщение страницы:"_s, this);
        layout->addWidget(source);
        // The page's words as they are: markup in them is text, and a huge message stays readable.
        constexpr qsizetype longest = 2000;
        auto *text = new QLabel(message.size() > longest ? message.left(longest) + u'…' : message, this);
        text->setObjectName(u"message"_s);
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(text);
        if (kind == Kind::prompt) {
            answer_ = new QLineEdit(default_text, this);
            answer_->setObjectName(u"answer"_s);
            layout->addWidget(answer_);
        }
        if (offer_silence) {
            silence_ = new QCheckBox(u"Не показывать больше сообщений этой страницы"_s, this);
            silence_->setObjectName(u"silence"_s);
            layout->addWidget(silence_);
        }
        auto *buttons = new QDialogButtonBox(
            kind == Kind::alert ? QDialogButtonBox::Ok : QDialogButtonBox::Ok | QDialogButtonBox::Cancel,
            this);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        layout->addWidget(buttons);
    }

    QString answer() const { return answer_ ? answer_->text() : QString(); }
    bool silence_chosen() const { return silence_ && silence_->isChecked(); }

private:
    QLineEdit *answer_ = nullptr;
    QCheckBox *silence_ = nullptr;
};

// A previewed page. Its messages wait in a box of the browser view while the rest of the program stays
// usable; from the second box on the user may silence the page. Each page shown gets a page of its own, so
// silencing, timers and a renderer stuck in a script all end with it.
class PreviewPage : public QWebEnginePage
{
public:
    PreviewPage(QWebEngineProfile *profile, QWidget *owner) : QWebEnginePage(profile, owner), owner_(owner)
    {
        // A renderer that died cannot take an answer: its box goes.
        connect(this, &QWebEnginePage::renderProcessTerminated, this, &PreviewPage::close_message);
    }

    // Ends the page. A page waiting on one of its boxes is inside that box's event loop (below on the stack),
    // so it closes the box, answers nothing more and is deleted once the loop has returned.
    static void end(PreviewPage *page)
    {
        if (!page->asking_) {
            delete page;
            return;
        }
        page->ended_ = true;
        page->close_message();
    }

protected:
    void javaScriptAlert(const QUrl &, const QString &message) override
    {
        ask(PageMessageBox::Kind::alert, message, {}, nullptr);
    }

    bool javaScriptConfirm(const QUrl &, const QString &message) override
    {
        // The engine asks "leave this page?" through here too, in its own untranslated words.
        const QString leaving = QCoreApplication::translate(
            "QWebEnginePage",
            "Are you sure you want to leave this page? Changes that you made may not be saved.");
        return ask(PageMessageBox::Kind::confirm,
                   message == leaving ? u"Покинуть страницу? Внесённые изменения могут не сохраниться."_s
                                      : message,
                   {}, nullptr);
    }

    bool javaScriptPrompt(const QUrl &, const QString &message, const QString &default_text,
                          QString *result) override
    {
        return ask(PageMessageBox::Kind::prompt, message, default_text, result);
    }

    // A file input would open a modal chooser that holds every window of the program until it is answered,
    // the editor with the user's text among them; a preview needs no files of the user's, so none are given.
    QStringList chooseFiles(FileSelectionMode, const QStringList &, const QStringList &) override
    {
        return {};
    }

private:
    // The user's answer: true for OK. A silenced, ended or hidden page gets "cancel" at once.
    bool ask(PageMessageBox::Kind kind, const QString &message, const QString &default_text, QString *result)
    {
        // A page out of sight asks nothing: its box would stand over the editor.
        if (silenced_ || ended_ || asking_ || !owner_->isVisible())
            return false;
        ++messages_;
        QPointer<PreviewPage> alive(this);
        auto *box = new PageMessageBox(kind, message, default_text, messages_ >= 2, owner_->window());
        box_ = box;
        asking_ = true;
        QEventLoop loop;
        connect(box, &QDialog::finished, &loop, &QEventLoop::quit);
        connect(box, &QObject::destroyed, &loop, &QEventLoop::quit);
        box->show();
        loop.exec();
        if (!alive)
            return false; // never expected: pages are only ended through end()
        asking_ = false;
        const bool accepted = box_ && box_->result() == QDialog::Accepted && !ended_;
        if (box_) {
            silenced_ = box_->silence_chosen();
            if (accepted && result)
                *result = box_->answer();
            delete box_;
        }
        if (ended_)
            deleteLater(); // the engine's call into this page returns first
        return accepted;
    }

    void close_message()
    {
        if (box_)
            box_->reject();
    }

    QWidget *owner_;
    QPointer<PageMessageBox> box_;
    int messages_ = 0;
    bool asking_ = false;
    bool silenced_ = false;
    bool ended_ = false;
};

} // namespace preview_detail
