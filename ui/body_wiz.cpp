// The body wizard. It has no showing handler: what was entered stays for the whole run.
#include "ui/body_wiz.h"

#include "core/colors.h"
#include "core/markup.h"
#include "core/picture_source.h"
#include "ui/picture_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

// Collects the attributes of a page's body in a fixed-layout window and turns them into markup on
// acceptance. The constructor builds the fields, gives the colour lists their starting choices and
// connects the three buttons to their handlers. The widgets themselves hold the state between
// showings, and the accept handler reads them afresh into a BodyFields, which build_body turns
// into the text sent out through snippet_ready. Choosing a picture only fills in its text field,
// so it has no effect on the document until the window is accepted.
Tbody_form::Tbody_form(QWidget *parent) : WizardWindow(u"Тело"_s, QSize(467, 395), QPoint(261, 152), parent)
{
    setObjectName(u"body_form"_s);
    const QStringList colours = zarvik::colour_list_names(false);

    add_label(u"Фоновый рисунок:"_s, 16, 24);
    pic_edit = add_edit("pic_edit", QRect(184, 24, 217, 21));
    open_dialog_start_btn = add_picture_button("open_dialog_start_btn", QRect(408, 24, 33, 21));
    add_label(u"Цвет фона:"_s, 16, 56);
    bg_color_box = add_list("bg_color_box", QRect(184, 56, 217, 21), colours);
    // The starting choices here and below are positions in the shared list, counted from zero, so
    // reordering colour_list_names would silently change which colours are preselected.
    bg_color_box->setCurrentIndex(14);
    add_label(u"Цвет текста:"_s, 16, 88);
    text_color_box = add_list("text_color_box", QRect(184, 88, 217, 21), colours);
    text_color_box->setCurrentIndex(1);
    add_label(u"Цвет ссылок:"_s, 16, 120);
    link_color_box = add_list("link_color_box", QRect(184, 120, 217, 21), colours);
    link_color_box->setCurrentIndex(2);
    add_label(u"Цвет посещенных ссылок:"_s, 16, 152);
    visited_link_color_box = add_list("visited_link_color_box", QRect(184, 152, 217, 21), colours);
    visited_link_color_box->setCurrentIndex(10);
    add_label(u"Цвет активных ссылок:"_s, 16, 184);
    active_link_color_box = add_list("active_link_color_box", QRect(184, 184, 217, 21), colours);
    active_link_color_box->setCurrentIndex(11);
    add_label(u"Заголовок"_s, 16, 248);
    title_edit = add_edit("title_edit", QRect(88, 240, 361, 21));
    add_label(u"ID"_s, 16, 288);
    id_edit = add_edit("id_edit", QRect(32, 280, 185, 21));
    add_label(u"Class"_s, 232, 288);
    class_edit = add_edit("class_edit", QRect(264, 280, 185, 21));
    add_label(u"Отступ слева:"_s, 16, 328);
    left_margin_edit = add_edit("left_margin_edit", QRect(96, 328, 65, 21));
    add_label(u"Отступ сверху:"_s, 168, 328);
    top_margin_edit = add_edit("top_margin_edit", QRect(248, 328, 65, 21));
    watermark_check = new QCheckBox(u"Неподвижный фон"_s, this);
    watermark_check->setObjectName(u"watermark_check"_s);
    watermark_check->setGeometry(328, 328, 121, 17);
    ok_btn = add_push_button("ok_btn", u"Принять"_s, QRect(64, 360, 137, 25));
    cancel_btn = add_push_button("cancel_btn", u"Отмена"_s, QRect(224, 360, 137, 25));

    // Top to bottom, as the fields stand: a keyboard user meets them in the order the eye reads them.
    set_tab_order({pic_edit, open_dialog_start_btn, bg_color_box, text_color_box, link_color_box,
                   visited_link_color_box, active_link_color_box, title_edit, id_edit, class_edit,
                   left_margin_edit, top_margin_edit, watermark_check, ok_btn, cancel_btn});

    connect(open_dialog_start_btn, &QToolButton::clicked, this, &Tbody_form::open_dialog_start_btnClick);
    connect(ok_btn, &QPushButton::clicked, this, &Tbody_form::ok_btnClick);
    connect(cancel_btn, &QPushButton::clicked, this, &Tbody_form::cancel_btnClick);
}

void Tbody_form::open_dialog_start_btnClick()
{
    // Made on the first press and reused after that; as a child of this window it is deleted along
    // with it.
    if (!OpenPictureDialog1)
        OpenPictureDialog1 = new PictureDialog(this);
    const QString path = OpenPictureDialog1->run();
    // An empty path leaves the field as it was, so an earlier choice or a typed address survives.
    // The path is converted against document_path_, so that must be current before the button is
    // pressed.
    if (!path.isEmpty())
        pic_edit->setText(zarvik::picture_source(path, document_path_));
}

void Tbody_form::ok_btnClick()
{
    zarvik::BodyFields fields;
    fields.picture = pic_edit->text();
    // Colours travel as list positions, not names: with the text colour list untouched,
    // text_colour is 1. build_body must therefore count in the same order as
    // colour_list_names(false).
    fields.background_colour = bg_color_box->currentIndex();
    fields.text_colour = text_color_box->currentIndex();
    fields.link_colour = link_color_box->currentIndex();
    fields.visited_link_colour = visited_link_color_box->currentIndex();
    fields.active_link_colour = active_link_color_box->currentIndex();
    fields.title = title_edit->text();
    fields.id = id_edit->text();
    fields.class_name = class_edit->text();
    // Margins are passed on as typed, with no conversion to a number here.
    fields.left_margin = left_margin_edit->text();
    fields.top_margin = top_margin_edit->text();
    fields.fixed_background = watermark_check->isChecked();
    // Closed before the insertion, so the editor can take the focus afterwards.
    hide();
    emit snippet_ready(zarvik::build_body(fields));
}

// Hides without emitting or resetting anything, so abandoned entries are still there at the next
// showing and would go out if accepted then.
void Tbody_form::cancel_btnClick()
{
    hide();
}
