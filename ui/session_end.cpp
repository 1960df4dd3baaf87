// Signals through a self-pipe, the session manager, and exit() from inside a library.
#include "ui/session_end.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int caught_signals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
int signal_pipe[2] = {-1, -1};

// Only async-signal-safe work here: one byte into the pipe, errno kept for the interrupted code.
void on_signal(int signal_number)
{
    const int saved_errno = errno;
    const char byte = static_cast<char>(signal_number);
    [[maybe_unused]] const ssize_t written = ::write(signal_pipe[1], &byte, 1);
    errno = saved_errno;
}

std::atomic<bool> exit_armed{false};
void (*exit_keeper)() = nullptr;

void at_exit()
{
    // Only once, and only for an exit nobody planned: an ordinary end disarms first.
    if (exit_armed.exchange(false) && exit_keeper)
        exit_keeper();
}

} // namespace

SessionEnd::SessionEnd(QObject *parent) : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signal_pipe) == 0) {
        notifier_ = new QSocketNotifier(signal_pipe[0], QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, &SessionEnd::read_signals);
        struct sigaction action
        {
        };
        action.sa_handler = on_signal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (const int signal_number : caught_signals)
            ::sigaction(signal_number, &action, nullptr);
    }
    connect(qGuiApp, &QGuiApplication::commitDataRequest, this,
            [this](QSessionManager &) { emit save_requested(); });
    connect(qGuiApp, &QGuiApplication::saveStateRequest, this,
            [this](QSessionManager &) { emit save_requested(); });
}

SessionEnd::~SessionEnd()
{
    delete notifier_; // before its pipe closes
    // The defaults again: a signal after this ends the program as usual.
    for (const int signal_number : caught_signals)
        ::signal(signal_number, SIG_DFL);
    for (int &end : signal_pipe) {
        if (end >= 0)
            ::close(end);
        end = -1;
    }
}

void SessionEnd::read_signals()
{
    char bytes[16];
    ssize_t count = 0;
    int last = 0;
    while ((count = ::read(signal_pipe[0], bytes, sizeof bytes)) > 0)
        last = static_cast<unsigned char>(bytes[count - 1]);
    if (last != 0)
        emit end_requested(last);
}

void SessionEnd::keep_at_unexpected_exit(void (*keep)())
{
    static const bool registered = std::atexit(at_exit) == 0;
    Q_UNUSED(registered);
    exit_keeper = keep;
}

void SessionEnd::set_armed(bool armed)
{
    exit_armed = armed;
}
