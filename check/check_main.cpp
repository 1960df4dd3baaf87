// The check program: reads the page as UTF-8 on its standard input, checks it and writes the report
// (page_check_report) on its standard output. The editor runs it as a process of its own, so that a page
// the checker cannot survive ends this program, never the editor.
#include "check/page_check.h"
#include "core/page_check_report.h"

#include <QFile>
#include <cstdio>

int main()
{
    QFile input;
    QFile output;
    if (!input.open(stdin, QIODevice::ReadOnly) || !output.open(stdout, QIODevice::WriteOnly))
        return 2;
    const QByteArray page = input.readAll();
    if (input.error() != QFileDevice::NoError)
        return 2;
    const QByteArray report = zarvik::page_check_report(zarvik::check_page(page));
    return output.write(report) == report.size() && output.flush() ? 0 : 1;
}
