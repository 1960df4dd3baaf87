// The table wizard.
#include "ui/table_wiz.h"

#include "core/colors.h"
#include "core/markup.h"
#include "ui/error_box.h"
#include "ui/up_down.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// Collects two counts, a border width and two colours, and turns them into table markup that
// leaves through snippet_ready. The constructor builds the controls and has FormShow fill in the
// starting values, so the colour list must hold an entry at index 16. On confirmation the field
// values go to build_table, whose result decides between sending the markup and hiding, or showing
// its error and staying open.
constexpr int unset_colour = 16;

} // namespace

Ttable_form::Ttable_form(QWidget *parent)
    : WizardWindow(u"Разметчик таблиц"_s, QSize(265, 217), QPoint(427, 101), parent)
{
    setObjectName(u"table_form"_s);
    const QStringList colours = zarvik::colour_list_names(true);

    add_label(u"Количество строк:"_s, 16, 8);
    row_edit = add_edit("row_edit", QRect(136, 8, 97, 21));
    // The field has to exist first, because UpDown installs its event filter on it. The range 0 to
    // 100 is applied when a step is made, not while the user types.
    UpDown1 = new UpDown(row_edit, 0, 100, this);
    UpDown1->setObjectName(u"UpDown1"_s);
    UpDown1->setGeometry(233, 8, 15, 21);
    add_label(u"Количество столбцов:"_s, 16, 40);
    column_edit = add_edit("column_edit", QRect(136, 40, 97, 21));
    UpDown2 = new UpDown(column_edit, 0, 100, this);
    UpDown2->setObjectName(u"UpDown2"_s);
    UpDown2->setGeometry(233, 40, 15, 21);
    add_label(u"Ширина рамки:"_s, 16, 72);
    border_width_edit = add_edit("border_width_edit", QRect(136, 72, 97, 21));
    UpDown3 = new UpDown(border_width_edit, 0, 100, this);
    UpDown3->setObjectName(u"UpDown3"_s);
    UpDown3->setGeometry(233, 72, 17, 21);
    add_label(u"Цвет фона:"_s, 16, 104);
    bgcolor_box = add_list("bgcolor_box", QRect(136, 104, 113, 21), colours);
    add_label(u"Цвет рамки:"_s, 16, 136);
    border_color_box = add_list("border_color_box", QRect(136, 136, 113, 21), colours);
    ok_btn = add_push_button("ok_btn", u"Принять"_s, QRect(8, 184, 113, 25));
    cancel_btn = add_push_button("cancel_btn", u"Отмена"_s, QRect(144, 184, 113, 25));
    // Called from a constructor, this runs Ttable_form's own version. It must follow the creation
    // of the fields and lists it writes to.
    FormShow();

    // Top to bottom, as the fields stand: the wizard opens in its first field, not on "Принять".
    set_tab_order({row_edit, UpDown1, column_edit, UpDown2, border_width_edit, UpDown3, bgcolor_box,
                   border_color_box, ok_btn, cancel_btn});

    connect(ok_btn, &QPushButton::clicked, this, &Ttable_form::ok_btnClick);
    connect(cancel_btn, &QPushButton::clicked, this, &Ttable_form::cancel_btnClick);
}

void Ttable_form::FormShow()
{
    // Resetting the text is enough: step() reads the field before its own stored position, so
    // after an earlier 7 the first Up still gives 1.
    for (QLineEdit *field : {row_edit, column_edit, border_width_edit})
        field->setText(u"0"_s);
    bgcolor_box->setCurrentIndex(unset_colour);
    border_color_box->setCurrentIndex(unset_colour);
}

void Ttable_form::ok_btnClick()
{
    zarvik::TableFields fields;
    // The counts are passed as text, so an empty or non-numeric field reaches build_table as it
    // stands.
    fields.rows = row_edit->text();
    fields.columns = column_edit->text();
    fields.border = border_width_edit->text();
    fields.background_colour = bgcolor_box->currentIndex();
    fields.border_colour = border_color_box->currentIndex();
    const zarvik::TableMarkup table = zarvik::build_table(fields);
    if (!table.ok()) {
        QMessageBox::warning(this, program_title(), table.error);
        return;
    }
    emit snippet_ready(table.text);
    hide();
}

void Ttable_form::cancel_btnClick()
{
    hide();
}
