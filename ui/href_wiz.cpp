// The link wizard.
#include "ui/href_wiz.h"

#include "core/markup.h"

#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

// Gathers the parts of a link in text fields and hands them on as one finished snippet. FormShow
// empties the fields, and the two change handlers keep a user from filling both the address and
// the name. Accepting copies the texts into a LinkFields, has zarvik::build_link turn them into
// markup and emits that through snippet_ready; cancelling emits nothing.
Thref_form::Thref_form(QWidget *parent) : WizardWindow(u"Ссылка"_s, QSize(455, 258), QPoint(145, 89), parent)
{
    setObjectName(u"href_form"_s);

    add_label(u"Адрес:"_s, 16, 16);
    adress_edit = add_edit("adress_edit", QRect(96, 16, 337, 21));
    add_label(u"Target:"_s, 16, 48);
    target_edit = add_edit("target_edit", QRect(96, 48, 337, 21));
    add_label(u"Имя:"_s, 16, 80);
    name_edit = add_edit("name_edit", QRect(96, 80, 337, 21));
    add_label(u"Заголовок:"_s, 16, 112);
    title_edit = add_edit("title_edit", QRect(96, 112, 337, 21));
    add_label(u"ID:"_s, 16, 152);
    id_edit = add_edit("id_edit", QRect(96, 152, 113, 21));
    add_label(u"Class:"_s, 224, 152);
    class_edit = add_edit("class_edit", QRect(280, 152, 153, 21));
    add_label(u"Описание:"_s, 16, 192);
    describe_edit = add_edit("describe_edit", QRect(96, 192, 337, 21));
    ok_btn = add_push_button("ok_btn", u"Принять"_s, QRect(72, 224, 137, 25));
    cancel_btn = add_push_button("cancel_btn", u"Отмена"_s, QRect(264, 224, 137, 25));

    set_tab_order({adress_edit, target_edit, name_edit, title_edit, id_edit, class_edit, describe_edit,
                   ok_btn, cancel_btn});

    // textChanged also fires for setText() and clear(), not just for typing, so the pairing
    // follows changes made by code too.
    connect(adress_edit, &QLineEdit::textChanged, this, &Thref_form::adress_editChange);
    connect(name_edit, &QLineEdit::textChanged, this, &Thref_form::name_editChange);
    connect(ok_btn, &QPushButton::clicked, this, &Thref_form::ok_btnClick);
    connect(cancel_btn, &QPushButton::clicked, this, &Thref_form::cancel_btnClick);
}

void Thref_form::FormShow()
{
    for (QLineEdit *field :
         {adress_edit, target_edit, name_edit, title_edit, id_edit, class_edit, describe_edit})
        field->clear();
    // clear() reports no change when a field is already empty, so the pairing is restored here too.
    adress_editChange();
    name_editChange();
}

void Thref_form::adress_editChange()
{
    // One character in the address hides the name field, and deleting it brings the field back.
    name_edit->setVisible(adress_edit->text().isEmpty());
}

void Thref_form::name_editChange()
{
    adress_edit->setVisible(name_edit->text().isEmpty());
}

void Thref_form::ok_btnClick()
{
    // Visibility plays no part here: a field hidden by the pairing is read too, and adds an empty
    // text because it was empty when it was hidden.
    zarvik::LinkFields fields;
    fields.address = adress_edit->text();
    fields.target = target_edit->text();
    fields.name = name_edit->text();
    fields.title = title_edit->text();
    fields.id = id_edit->text();
    fields.class_name = class_edit->text();
    fields.description = describe_edit->text();
    // The texts are already copied, and the wizard leaves the screen before the snippet goes out.
    hide();
    emit snippet_ready(zarvik::build_link(fields));
}

void Thref_form::cancel_btnClick()
{
    hide();
}
