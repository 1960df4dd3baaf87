// The application's error box.
#include "ui/error_box.h"

#include "core/page_template.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

using namespace Qt::StringLiterals;

// Builds the program's message boxes, which share one title and show their message as plain text.
// The error and the two questions live on the stack and run exec(), so the caller waits there for
// the answer. The notice and the progress box are created on the heap, shown and returned at once;
// the progress box reports its end through a callback.
QString program_title()
{
    return QStringLiteral("Zarvik");
}

void show_error(const QString &message, QWidget *parent)
{
    QMessageBox box(QMessageBox::Critical, program_title(), zarvik::with_full_stop(message), QMessageBox::Ok,
                    parent);
    box.setTextFormat(Qt::PlainText); // a file name with "<" must not be read as markup
    box.exec();
}

QMessageBox *show_notice(QMessageBox::Icon icon, const QString &message, QWidget *parent)
{
    auto *box =
        new QMessageBox(icon, program_title(), zarvik::with_full_stop(message), QMessageBox::Ok, parent);
    box->setObjectName(QStringLiteral("notice_box"));
    box->setTextFormat(Qt::PlainText);
    // Closing frees the box even while its parent lives, so a caller that keeps the returned
    // pointer must not use it after that.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setAttribute(Qt::WA_ShowWithoutActivating);
    box->setWindowModality(Qt::NonModal);
    box->show();
    return box;
}

QMessageBox *show_progress(const QString &message, const QString &button, QWidget *parent,
                           std::function<void()> stop)
{
    // Created with no standard button, so the one added below is the only one; the message goes in
    // as given, without the added full stop.
    auto *box =
        new QMessageBox(QMessageBox::Information, program_title(), message, QMessageBox::NoButton, parent);
    box->setObjectName(QStringLiteral("progress_box"));
    box->setTextFormat(Qt::PlainText);
    QPushButton *stop_button = box->addButton(button, QMessageBox::RejectRole);
    box->setDefaultButton(stop_button);
    box->setEscapeButton(stop_button);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    // finished comes however the box is dismissed, so one connection covers the button, Esc and
    // the close box. `stop` is called unchecked and must not be empty.
    QObject::connect(box, &QMessageBox::finished, box, [stop = std::move(stop)] { stop(); });
    box->show();
    box->raise();
    box->activateWindow();
    return box;
}

bool ask_yes_no(const QString &question, QWidget *parent, const QString &details)
{
    QMessageBox box(QMessageBox::Question, program_title(), question, QMessageBox::Yes | QMessageBox::No,
                    parent);
    box.setInformativeText(details);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    box.setTextFormat(Qt::PlainText); // a caption with "<" must not be read as markup
    // exec() returns the value of the standard button pressed; Esc counts as No and gives false.
    return box.exec() == QMessageBox::Yes;
}

SaveChangesAnswer ask_save_changes(const QString &name, QWidget *parent)
{
    QMessageBox box(QMessageBox::Question, program_title(), u"Сохранить изменения в «%1»?"_s.arg(name),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
    // Access keys: a letter alone answers in the box, on the Russian layout.
    box.button(QMessageBox::Save)->setText(u"&Сохранить"_s);
    // New captions leave the buttons' standard values alone, so the switch below still matches
    // them.
    box.button(QMessageBox::Discard)->setText(u"&Не сохранять"_s);
    box.button(QMessageBox::Cancel)->setText(u"Отмена"_s);
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    box.setTextFormat(Qt::PlainText);
    switch (box.exec()) {
    case QMessageBox::Save:
        return SaveChangesAnswer::Save;
    case QMessageBox::Discard:
        return SaveChangesAnswer::Discard;
    // Cancel and anything unexpected land here, so only an explicit Discard gives up the changes.
    default:
        return SaveChangesAnswer::Cancel;
    }
}
