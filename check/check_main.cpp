// The check program: reads the page as UTF-8 on its standard input, checks it and writes the report
// (page_check_report) on its standard output. The editor runs it as a process of its own, so that a page
// the checker cannot survive ends this program, never the editor.
#include "check/page_check.h"
#include "core/page_check_report.h"

#include <QFile>
#include <QThread>
#include <cstdio>
#include <memory>

namespace {

// libtidy recurses once per level of nesting. The pages check_page hands it stay far below what the usual
// 8 MB stack survives; this one, reserved but only touched as deep as the check goes, widens that margin
// for a page the nesting estimate reads lower than libtidy does.
constexpr uint check_stack_bytes = 256u * 1024 * 1024;

} // namespace

int main()
{
    QFile input;
    QFile output;
    if (!input.open(stdin, QIODevice::ReadOnly) || !output.open(stdout, QIODevice::WriteOnly))
        return 2;
    const QByteArray page = input.readAll();
    if (input.error() != QFileDevice::NoError)
        return 2;
    zarvik::PageCheck check;
    bool checked = false;
    const std::unique_ptr<QThread> thread(QThread::create([&page, &check, &checked] {
        check = zarvik::check_page(page);
        checked = true;
    }));
    thread->setStackSize(check_stack_bytes);
    thread->start();
    thread->wait();
    if (!checked) // the system refused the stack: the usual one still takes what the estimate lets through
        check = zarvik::check_page(page);
    const QByteArray report = zarvik::page_check_report(check);
    return output.write(report) == report.size() && output.flush() ? 0 : 1;
}
