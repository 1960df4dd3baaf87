// The ends of the program that come from outside it: the signals a logout, a shutdown or a terminal sends,
// the session manager's request to save, and the loss of the display. Each is turned into one signal on the
// interface thread, where the document can be put in safety.
#pragma once

#include <QObject>

class QSocketNotifier;

class SessionEnd : public QObject
{
    Q_OBJECT
public:
    // Catches SIGTERM, SIGHUP, SIGINT and SIGQUIT from now on (their handlers only write a byte to a pipe),
    // and listens to the session manager. One object per program.
    explicit SessionEnd(QObject *parent = nullptr);
    ~SessionEnd() override;

    // For a last word at exit() from inside a library (the display connection lost): calls `keep` once, on
    // the thread that exits, while `armed` is set (cleared before an ordinary exit).
    static void keep_at_unexpected_exit(void (*keep)());
    static void set_armed(bool armed);

signals:
    // A signal asks the program to end (`signal_number`); it should end after putting the text in safety.
    void end_requested(int signal_number);
    // The session manager is about to end the session: put the text in safety; the program may go on.
    void save_requested();

private:
    void read_signals();
    QSocketNotifier *notifier_ = nullptr;
};
