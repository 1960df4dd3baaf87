// Printing the source text: the print and page set-up dialogs, and painting the laid-out pages.
#include "ui/printing.h"

#include "core/print_layout.h"
#include "editor/editor_view.h"
#include "ui/error_box.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextDocument>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

bool job_running = false;

// Holds the "in progress" mark for as long as a job runs, whichever way it ends.
class JobMark
{
public:
    JobMark() { job_running = true; }
    ~JobMark() { job_running = false; }
    JobMark(const JobMark &) = delete;
    JobMark &operator=(const JobMark &) = delete;
};

QString in_progress_message()
{
    return u"Идёт печать"_s;
}

// The editor's font as the printer takes it: a size set in screen pixels becomes the same point size.
QFont printer_font(const EditorView *editor)
{
    QFont font = editor->font();
    if (font.pointSizeF() <= 0 && font.pixelSize() > 0)
        font.setPointSizeF(font.pixelSize() * 72.0 / editor->logicalDpiY());
    return font;
}

// The editor's text with "\n" line breaks; characters such as no-break spaces stay as typed.
QString editor_text(const EditorView *editor)
{
    return editor->text();
}

// The foot's font: the text's face, plain, no larger than 9 points.
QFont footer_font(const QFont &text_font)
{
    QFont font = text_font;
    font.setBold(false);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    if (font.pointSizeF() > 9 || font.pointSizeF() <= 0)
        font.setPointSizeF(9);
    return font;
}

zarvik::TextMeasurer measurer_for(const QFontMetricsF &metrics, qreal character_height)
{
    zarvik::TextMeasurer measurer;
    measurer.width = [metrics](QStringView text) { return metrics.horizontalAdvance(text.toString()); };
    measurer.text_height = metrics.height();
    measurer.character_height = character_height;
    measurer.average_character_width = metrics.averageCharWidth();
    return measurer;
}

// Qt's dialog offers page-range fields to the print server even without the page-range option; the whole
// text is always printed, so they are hidden each time the dialog has filled itself in for showing.
class PageRangeHider : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            if (auto *range = watched->findChild<QWidget *>(u"gbPrintRange"_s))
                range->hide();
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

QPrinter &program_printer()
{
    static QPrinter *printer = nullptr;
    if (!printer) {
        printer = new QPrinter(QPrinter::HighResolution);
        printer->setCopyCount(1);
        // Qt's own default, 10 points, is about the least a printer can reach: a printout needs room to be
        // held and punched. The page set-up shows these and may change them.
        printer->setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        // Released with the application, while the print system it talks to is still there.
        qAddPostRoutine([] {
            delete printer;
            printer = nullptr;
        });
    }
    return *printer;
}

bool printing_in_progress()
{
    return job_running;
}

void set_printing_in_progress(bool running)
{
    job_running = running;
}

QString print_lines_to(QPrinter &printer, const QString &text, const QFont &font, const QColor &colour,
                       const QString &document_name)
{
    if (job_running)
        return in_progress_message();
    if (!printer.isValid())
        return u"Принтер по умолчанию не выбран"_s;
    const JobMark mark;

    const QFontMetricsF metrics(font, &printer);
    // An empty line advances by the font's own size, without the leading the drawn rows carry.
    const qreal character_height =
        font.pointSizeF() > 0 ? font.pointSizeF() * printer.resolution() / 72.0 : metrics.height();
    // Inside the page set-up's margins (the painter's origin is that rectangle's corner), less the foot.
    const QSizeF page = printer.pageLayout().paintRectPixels(printer.resolution()).size();
    const QFont foot_font = footer_font(font);
    const QFontMetricsF foot_metrics(foot_font, &printer);
    const qreal foot_band = foot_metrics.height() * 1.5; // the foot's row and half a row above it
    const QSizeF area(page.width(), std::max(page.height() - foot_band, 1.0));
    const QList<zarvik::PrintPage> pages =
        zarvik::lay_out_pages(zarvik::printed_lines(text), measurer_for(metrics, character_height), area);

    QPainter painter;
    if (!painter.begin(&printer))
        return u"Выбранный принтер недоступен"_s;
    painter.setPen(colour);
    const qreal ascent = metrics.ascent();
    for (qsizetype index = 0; index < pages.size(); ++index) {
        if (index > 0 && !printer.newPage()) {
            painter.end();
            return u"Выбранный принтер недоступен"_s;
        }
        // The foot, at the bottom inside the margins: the document's name at the left, the page number at
        // the right.
        painter.setFont(foot_font);
        const QString number = zarvik::page_number_text(index + 1, pages.size());
        const qreal number_width = foot_metrics.horizontalAdvance(number);
        const qreal baseline = page.height() - foot_metrics.descent();
        painter.drawText(QPointF(page.width() - number_width, baseline), number);
        const qreal name_room = page.width() - number_width - foot_metrics.averageCharWidth() * 4;
        if (name_room > 0)
            painter.drawText(QPointF(0, baseline),
                             foot_metrics.elidedText(document_name, Qt::ElideMiddle, name_room));
        painter.setFont(font);
        for (const zarvik::PrintPiece &piece : pages[index].pieces)
            painter.drawText(QPointF(piece.x, piece.y + ascent), piece.text);
    }
    if (!painter.end())
        return u"Выбранный принтер недоступен"_s;
    return {};
}

void print_editor_text(QWidget *parent, EditorView *editor, const QString &document_name)
{
    if (job_running) {
        show_error(in_progress_message(), parent);
        return;
    }
    QPrinter &printer = program_printer();
    // The whole text is always printed: no range, selection or current page to choose.
    printer.setPrintRange(QPrinter::AllPages);
    QPrintDialog dialog(&printer, parent);
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintCollateCopies |
                      QAbstractPrintDialog::PrintShowPageSize);
    PageRangeHider range_hider;
    dialog.installEventFilter(&range_hider);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString error = print_lines_to(printer, editor_text(editor), printer_font(editor),
                                         editor->palette().color(QPalette::Text), document_name);
    if (!error.isEmpty())
        show_error(error, parent);
}

void set_up_printer(QWidget *parent)
{
    QPageSetupDialog dialog(&program_printer(), parent);
    dialog.exec();
}
