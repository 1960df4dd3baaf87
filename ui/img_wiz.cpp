// The image wizard.
#include "ui/img_wiz.h"

#include "core/markup.h"
#include "core/picture_source.h"
#include "ui/picture_dialog.h"
#include "ui/up_down.h"

#include <QComboBox>
#include <QImageReader>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

// Builds the form once at fixed coordinates and wires its three buttons. The window is then hidden
// and shown again rather than rebuilt, so what must start afresh belongs in FormShow, not only
// here.
Timg_form::Timg_form(QWidget *parent) : WizardWindow(u"Рисунок"_s, QSize(488, 223), QPoint(145, 89), parent)
{
    setObjectName(u"img_form"_s);

    add_label(u"Местонахождение файла:"_s, 16, 16);
    source_edit = add_edit("source_edit", QRect(160, 16, 281, 21));
    opendlg_btn = add_picture_button("opendlg_btn", QRect(448, 16, 33, 21));
    add_label(u"Всплывающая подсказка:"_s, 16, 48);
    alt_edit = add_edit("alt_edit", QRect(160, 48, 281, 21));
    add_label(u"Ширина:"_s, 16, 80);
    width_edit = add_edit("width_edit", QRect(160, 80, 49, 21));
    add_label(u"Высота:"_s, 16, 112);
    height_edit = add_edit("height_edit", QRect(160, 112, 49, 21));
    add_label(u"Отступ сверху:"_s, 248, 80);
    vspace_edit = add_edit("vspace_edit", QRect(336, 80, 57, 21));
    add_label(u"Отступ слева:"_s, 248, 112);
    hspace_edit = add_edit("hspace_edit", QRect(336, 112, 57, 21));
    add_label(u"Ширина рамки:"_s, 16, 144);
    border_edit = add_edit("border_edit", QRect(160, 144, 33, 21));
    border_edit->setReadOnly(true);
    border_edit->setText(u"0"_s);
    UpDown1 = new UpDown(border_edit, 0, 10, this);
    UpDown1->setObjectName(u"UpDown1"_s);
    UpDown1->setGeometry(193, 144, 15, 21);
    add_label(u"Выравнивание:"_s, 224, 144);
    align_box = add_list("align_box", QRect(312, 144, 129, 21),
                         {u"left"_s, u"right"_s, u"top"_s, u"middle"_s, u"bottom"_s, u"absmiddle"_s,
                          u"texttop"_s, u"baseline"_s});
    // A QComboBox selects its first item when filled; -1 undoes that, so no alignment is written
    // unless the user picks one.
    align_box->setCurrentIndex(-1);
    ok_btn = add_push_button("ok_btn", u"Принять"_s, QRect(96, 184, 137, 25));
    cancel_btn = add_push_button("cancel_btn", u"Отмена"_s, QRect(256, 184, 137, 25));

    // Top to bottom, each row left to right, as the fields stand.
    set_tab_order({source_edit, opendlg_btn, alt_edit, width_edit, vspace_edit, height_edit, hspace_edit,
                   border_edit, UpDown1, align_box, ok_btn, cancel_btn});

    connect(opendlg_btn, &QToolButton::clicked, this, &Timg_form::opendlg_btnClick);
    connect(ok_btn, &QPushButton::clicked, this, &Timg_form::ok_btnClick);
    connect(cancel_btn, &QPushButton::clicked, this, &Timg_form::cancel_btnClick);
}

// Resets what the user can enter, but keeps document_path_ and the picture dialog, which outlive a
// single showing.
void Timg_form::FormShow()
{
    for (QLineEdit *field : {source_edit, alt_edit, width_edit, vspace_edit, height_edit, hspace_edit})
        field->clear();
    border_edit->setText(u"0"_s);
    align_box->setCurrentIndex(-1);
}

void Timg_form::opendlg_btnClick()
{
    // Made on the first use and kept for later ones; as a child of the wizard it is deleted with
    // it.
    if (!OpenPictureDialog1)
        OpenPictureDialog1 = new PictureDialog(this);
    const QString path = OpenPictureDialog1->run();
    if (path.isEmpty())
        return;
    source_edit->setText(zarvik::picture_source(path, document_path_));
    // The picture's own size where the user has not written one.
    const QSize size = QImageReader(path).size();
    // The size is read through the chosen path, not the field's text, which may be relative to the
    // document. It is invalid when the reader cannot tell it, and both fields then stay as they
    // are.
    if (size.isValid()) {
        // Each side is judged alone: with 200 typed as the width, a 640 by 480 picture leaves 200
        // and fills in 480.
        if (width_edit->text().isEmpty())
            width_edit->setText(QString::number(size.width()));
        if (height_edit->text().isEmpty())
            height_edit->setText(QString::number(size.height()));
    }
}

// Passes the fields on as typed. connect_forms ties snippet_ready to the main window's
// insert_snippet, so the markup is in the editor before the wizard hides.
void Timg_form::ok_btnClick()
{
    zarvik::ImageFields fields;
    fields.source = source_edit->text();
    fields.alt = alt_edit->text();
    fields.width = width_edit->text();
    fields.height = height_edit->text();
    fields.hspace = hspace_edit->text();
    fields.vspace = vspace_edit->text();
    fields.border = border_edit->text();
    // Index 0 ("left") is a real choice, so only -1 gives an empty alignment.
    fields.align = align_box->currentIndex() >= 0 ? align_box->currentText() : QString();
    emit snippet_ready(zarvik::build_image(fields));
    hide();
}

// Emits nothing, so the page stays unchanged; the entries left here are cleared by FormShow.
void Timg_form::cancel_btnClick()
{
    hide();
}
