// Helpers for window tests: the program's windows for one test, and answering modal boxes without blocking.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <utility>

namespace zarvik_test {

// Owner of the pending answer timers, so a test's leftover answer never meets the next test's dialog.
inline QObject *answer_timers()
{
    static QObject *owner = new QObject(qApp);
    return owner;
}

// Drops every answer still waiting for its dialog (call from cleanup()).
inline void cancel_pending_answers()
{
    qDeleteAll(answer_timers()->findChildren<QTimer *>(Qt::FindDirectChildrenOnly));
}

// Runs `answer` on the next modal window that appears (polling, so a test never blocks on a dialog);
// `answer` returns false to leave a window it does not handle to another answer and keep waiting.
// Returns a flag that turns true once it handled one.
inline std::shared_ptr<bool> when_modal_appears_if(std::function<bool(QWidget *)> answer,
                                                   int timeout_ms = 5000)
{
    auto done = std::make_shared<bool>(false);
    auto *timer = new QTimer(answer_timers());
    auto waited = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, qApp,
                     [timer, answer = std::move(answer), done, waited, timeout_ms] {
                         *waited += 20;
                         QWidget *modal = QApplication::activeModalWidget();
                         if (modal && answer(modal)) {
                             timer->stop();
                             timer->deleteLater();
                             *done = true;
                         } else if (*waited > timeout_ms) {
                             timer->stop();
                             timer->deleteLater();
                         }
                     });
    timer->start(20);
    return done;
}

// The same for an answer that handles whatever modal window comes first (it returns nothing).
template <typename Answer> std::shared_ptr<bool> when_modal_appears(Answer answer, int timeout_ms = 5000)
{
    if constexpr (std::is_same_v<decltype(answer(nullptr)), bool>) {
        return when_modal_appears_if(std::function<bool(QWidget *)>(answer), timeout_ms);
    } else {
        return when_modal_appears_if(
            [answer](QWidget *modal) {
                answer(modal);
                return true;
            },
            timeout_ms);
    }
}

// Presses a message box's button (Yes, No, Ok...) or rejects any other dialog.
inline std::shared_ptr<bool> answer_message_box(QMessageBox::StandardButton button, QString *text = nullptr)
{
    return when_modal_appears_if([button, text](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (!box)
            return false;
        if (text)
            *text = box->text();
        if (QAbstractButton *target = box->button(button))
            target->click();
        else
            box->reject();
        return true;
    });
}

} // namespace zarvik_test

#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>

namespace zarvik_test {

// Answers the next file dialog: accepts `path` (absolute), or cancels when `path` is empty. Records the
// name the dialog proposed and its selected filter.
struct FileDialogSeen
{
    bool appeared = false;
    QString proposed;
    QString filter;
    QStringList filters;
    QString default_suffix;
};

inline std::shared_ptr<FileDialogSeen> answer_file_dialog(const QString &path)
{
    auto seen = std::make_shared<FileDialogSeen>();
    when_modal_appears_if([seen, path](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        if (!dialog)
            return false;
        if (!seen->appeared) {
            seen->appeared = true;
            const QStringList selected = dialog->selectedFiles();
            seen->proposed = selected.isEmpty() ? QString() : selected.constFirst();
            seen->filter = dialog->selectedNameFilter();
            seen->filters = dialog->nameFilters();
            seen->default_suffix = dialog->defaultSuffix();
        }
        if (path.isEmpty()) {
            dialog->reject();
            return true;
        }
        // Type the name as a user would: the folder, then the name in the dialog's file name field.
        const QFileInfo target(path);
        dialog->setDirectory(target.absolutePath());
        if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            name->setText(target.fileName());
        else
            dialog->selectFile(path);
        // The folder model loads in the background and may put the proposed name back when it finishes:
        // accept only once the dialog reports the typed name (with the default suffix added), else type it
        // again on the next poll.
        const QString chosen = dialog->selectedFiles().value(0);
        const QString typed = target.absoluteFilePath();
        if (chosen != typed && chosen != typed + u'.' + dialog->defaultSuffix())
            return false;
        // done() rather than accept(): accept() checks names against that model and may answer with a
        // box of its own.
        static_cast<QDialog *>(dialog)->done(QDialog::Accepted);
        return true;
    });
    return seen;
}

} // namespace zarvik_test
