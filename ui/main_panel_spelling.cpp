// The strip's spell checking switch: "Проверка орфографии" under "Инструменты", on at every start when the
// dictionaries are there (read on a thread of their own, so start-up never waits for them), disabled with
// the missing package named when they are not.
#include "core/hunspell_dictionary.h"
#include "core/spell_checker.h"
#include "ui/error_box.h"
#include "ui/form_controls.h"
#include "ui/main_panel.h"

#include <QAction>
#include <QMenu>

#include <functional>
#include <mutex>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

QString &dictionary_folder()
{
    static QString folder = zarvik::system_dictionary_folder();
    return folder;
}

// Reads the dictionaries on a thread and hands the checker over on the interface thread. The thread is
// never waited for: destroyed first, the loader tells it so, and its result goes nowhere; still running
// at exit, it ends with the process.
class SpellingLoader : public QObject
{
public:
    using Done = std::function<void(std::shared_ptr<zarvik::SpellChecker>, zarvik::WordListProblem)>;

    SpellingLoader(QObject *parent, const QString &folder, Done done)
        : QObject(parent), done_(std::move(done)), link_(std::make_shared<Link>())
    {
        link_->loader = this;
        std::thread([link = link_, folder, list = zarvik::personal_word_list_path()] {
            zarvik::WordListProblem problem = zarvik::WordListProblem::None;
            std::shared_ptr<zarvik::SpellChecker> checker =
                zarvik::load_spell_checker(folder, list, &problem);
            // Under the lock the loader cannot go meanwhile; a hand-over queued before it goes, goes with it.
            const std::lock_guard lock(link->mutex);
            if (SpellingLoader *loader = link->loader)
                QMetaObject::invokeMethod(
                    loader, [loader, checker, problem] { loader->done_(checker, problem); },
                    Qt::QueuedConnection);
        }).detach();
    }
    ~SpellingLoader() override
    {
        const std::lock_guard lock(link_->mutex);
        link_->loader = nullptr;
    }

private:
    struct Link
    {
        std::mutex mutex;
        SpellingLoader *loader = nullptr;
    };
    Done done_;
    std::shared_ptr<Link> link_;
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
    new SpellingLoader(
        this, dictionary_folder(),
        [this](std::shared_ptr<zarvik::SpellChecker> checker, zarvik::WordListProblem problem) {
            if (problem != zarvik::WordListProblem::None)
                show_notice(QMessageBox::Warning,
                            zarvik::word_list_problem_message(problem, zarvik::personal_word_list_path()),
                            this);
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
