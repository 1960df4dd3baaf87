// The strip's spell checking switch: "Проверка орфографии" under "Инструменты", on at every start when the
// dictionaries are there, disabled with the missing package named when they are not. Each dictionary is
// read on a thread of its own the first time a word of its alphabet is asked about, so that start-up neither
// waits for them nor holds them for a page without such words.
#include "core/hunspell_dictionary.h"
#include "core/spell_checker.h"
#include "ui/error_box.h"
#include "ui/form_controls.h"
#include "ui/main_panel.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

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

// Runs a job on a thread and what it returns on the interface thread, then goes. The thread is never
// waited for: destroyed first (with the strip), the hand-over tells it so, and its result goes nowhere;
// still running at exit, it ends with the process.
class ThreadHandOver : public QObject
{
public:
    using Done = std::function<void()>;
    using Job = std::function<Done()>;

    ThreadHandOver(QObject *parent, Job job) : QObject(parent), link_(std::make_shared<Link>())
    {
        link_->hand_over = this;
        std::thread([link = link_, job = std::move(job)] {
            Done done = job();
            // Under the lock the hand-over cannot go meanwhile; a call queued before it goes, goes with it.
            const std::lock_guard lock(link->mutex);
            if (ThreadHandOver *hand_over = link->hand_over)
                QMetaObject::invokeMethod(
                    hand_over,
                    [hand_over, done = std::move(done)] {
                        done();
                        hand_over->deleteLater();
                    },
                    Qt::QueuedConnection);
        }).detach();
    }
    ~ThreadHandOver() override
    {
        const std::lock_guard lock(link_->mutex);
        link_->hand_over = nullptr;
    }

private:
    struct Link
    {
        std::mutex mutex;
        ThreadHandOver *hand_over = nullptr;
    };
    std::shared_ptr<Link> link_;
};

QString language_of(zarvik::WordScript script)
{
    return script == zarvik::WordScript::cyrillic ? u"ru_RU"_s : u"en_US"_s;
}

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
    // The files' presence alone: they are read when a page first needs them.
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
    // The personal word list first (a few kilobytes, opened without waiting, yet a file all the same), so
    // that no word is judged before it is known.
    new ThreadHandOver(this, [this, path = zarvik::personal_word_list_path()]() -> ThreadHandOver::Done {
        zarvik::WordList list = zarvik::read_word_list_file(path);
        return [this, path, list = std::move(list)] { word_list_read(path, list); };
    });
}

void Tmain_form::word_list_read(const QString &path, const zarvik::WordList &list)
{
    if (list.problem != zarvik::WordListProblem::None)
        show_notice(QMessageBox::Warning, zarvik::word_list_problem_message(list.problem, path), this);
    auto checker = std::make_shared<zarvik::SpellChecker>(nullptr, nullptr);
    checker->set_personal(list.words);
    // The checker may outlive the strip in the editor's hands.
    checker->set_dictionary_wanted([strip = QPointer<Tmain_form>(this)](zarvik::WordScript script) {
        if (strip)
            strip->read_dictionary(script);
    });
    spell_checker_ = std::move(checker);
    if (T_spelling->isChecked())
        emit spell_checker_changed(spell_checker_);
}

void Tmain_form::read_dictionary(zarvik::WordScript script)
{
    new ThreadHandOver(this, [this, script, folder = dictionary_folder()]() -> ThreadHandOver::Done {
        std::shared_ptr<zarvik::SpellDictionary> dictionary =
            zarvik::load_language(folder, language_of(script));
        return [this, script, dictionary = std::move(dictionary)] { dictionary_read(script, dictionary); };
    });
}

void Tmain_form::dictionary_read(zarvik::WordScript script,
                                 std::shared_ptr<zarvik::SpellDictionary> dictionary)
{
    if (!spell_checker_)
        return; // a dictionary before it was unreadable
    if (!dictionary) {
        T_spelling->setChecked(false); // the editor lets the checker go
        T_spelling->setEnabled(false);
        T_spelling->setToolTip(u"Словари не читаются"_s);
        mmT->setToolTipsVisible(true);
        spell_checker_.reset();
        return;
    }
    spell_checker_->set_dictionary(script, std::move(dictionary));
    // The lines painted took that alphabet's words as right: the editor asks about them again.
    if (T_spelling->isChecked())
        emit spell_checker_changed(spell_checker_);
}

void Tmain_form::T_spellingClick(bool on)
{
    emit spell_checker_changed(on ? spell_checker_ : nullptr);
}
