// Helpers for window tests: the program's windows for one test, and answering modal boxes without blocking.
#pragma once

#include <QApplication>
#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>
#include <functional>

namespace zarvik_test {

// Runs `answer` on the next modal window that appears (polling, so a test never blocks on a dialog).
// Returns a flag that turns true once it ran.
inline std::shared_ptr<bool> when_modal_appears(std::function<void(QWidget *)> answer, int timeout_ms = 5000)
{
    auto done = std::make_shared<bool>(false);
    auto *timer = new QTimer(qApp);
    auto waited = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, qApp, [timer, answer, done, waited, timeout_ms] {
        *waited += 20;
        if (QWidget *modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            *done = true;
            answer(modal);
        } else if (*waited > timeout_ms) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(20);
    return done;
}

// Presses a message box's button (Yes, No, Ok...) or rejects any other dialog.
inline std::shared_ptr<bool> answer_message_box(QMessageBox::StandardButton button, QString *text = nullptr)
{
    return when_modal_appears([button, text](QWidget *modal) {
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            if (text)
                *text = box->text();
            if (QAbstractButton *target = box->button(button)) {
                target->click();
                return;
            }
        }
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
    });
}

} // namespace zarvik_test
