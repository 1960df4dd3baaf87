// The strip's spell checking switch: "Проверка орфографии" under "Инструменты", on at every start when the
// dictionaries are there (read on a thread of their own, so start-up never waits for them), disabled with
// the missing package named when they are not.
#include "core/hunspell_dictionary.h"
#include "core/spell_checker.h"
#include "ui/form_controls.h"
#include "ui/main_panel.h"

#include <QAction>
#include <QMenu>

#include <functional>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

QString &dictionary_folder()
{
    static QString folder = zarvik::system_dictionary_folder();
    return folder;
}

// Reads the dictionaries on a thread and hands the checker over on the interface thread. Destroyed with
// the strip, it waits for the thread first; a hand-over still queued then goes with it.
class SpellingLoader : public QObject
{
public:
    SpellingLoader(QObject *parent, const QString &folder,
                   std::function<void(std::shared_ptr<zarvik::SpellChecker>)> done)
        : QObject(parent), done_(std::move(done))
    {
        thread_ = std::thread([this, folder, list = zarvik::personal_word_list_path()] {
            std::shared_ptr<zarvik::SpellChecker> checker = zarvik::load_spell_checker(folder, list);
            QMetaObject::invokeMethod(
                this, [this, checker] { done_(checker); }, Qt::QueuedConnection);
        });
    }
    ~SpellingLoader() override { thread_.join(); }

private:
    std::function<void(std::shared_ptr<zarvik::SpellChecker>)> done_;
    std::thread thread_;
};

} // namespace

void Tmain_form::set_dictionary_folder(const QString &folder)
{
    dictionary_folder() = folder;
}

void Tmain_form::build_spelling_menu()
{
    N11 = add_menu_separator(mmT, "N11");
    T_spelling = add_menu_item(mmT, "T_spelling", u"Про&верка орфографии"_s);
    T_spelling->setCheckable(true);
    const QStringList missing = zarvik::missing_dictionary_packages(dictionary_folder());
    if (!missing.isEmpty()) {
        T_spelling->setEnabled(false);
        T_spelling->setToolTip((missing.size() == 1 ? u"Нет словаря: установите пакет %1"_s
                                                    : u"Нет словарей: установите пакеты %1"_s)
                                   .arg(missing.join(u" и "_s)));
        mmT->setToolTipsVisible(true);
        return;
    }
    T_spelling->setChecked(true);
    connect(T_spelling, &QAction::toggled, this, &Tmain_form::T_spellingClick);
    new SpellingLoader(this, dictionary_folder(), [this](std::shared_ptr<zarvik::SpellChecker> checker) {
        if (!checker) {
            T_spelling->setChecked(false);
            T_spelling->setEnabled(false);
            T_spelling->setToolTip(u"Словари не читаются"_s);
            mmT->setToolTipsVisible(true);
            return;
        }
        spell_checker_ = std::move(checker);
        if (T_spelling->isChecked())
            emit spell_checker_changed(spell_checker_);
    });
}

void Tmain_form::T_spellingClick(bool on)
{
    emit spell_checker_changed(on ? spell_checker_ : nullptr);
}
