// Which menu command a Ctrl key combination stands for, on a Latin or a Russian keyboard layout.
#pragma once

#include <Qt>
#include <optional>

namespace zarvik {

enum class MenuCommand {
    New,
    Open,
    Save,
    Print,
    Cut,
    Copy,
    Paste,
    SelectAll,
    Find,
    Replace,
    PartnerTag,
    CloseTag
};

// Ctrl+N/O/S/P/X/C/V/A/F/H/M/E, also given as the Cyrillic letter on the same key of the Russian layout
// (Т, Щ, Ы, З, Ч, С, М, Ф, А, Р, Ь, У); any other key or any extra modifier but Keypad gives nothing.
std::optional<MenuCommand> menu_command_for_key(int key, Qt::KeyboardModifiers modifiers);

// The upper-case Cyrillic letter on the same key of the Russian layout as the Latin letter key `latin_key`
// (Qt::Key_A gives Ф, Qt::Key_G gives П), so access keys written in Cyrillic also answer on the Latin
// layout; 0 for any other key.
char16_t cyrillic_twin(int latin_key);

// The Edit commands act on the editor wherever the focus is; the file commands too.
inline bool is_edit_command(MenuCommand command)
{
    return command == MenuCommand::Cut || command == MenuCommand::Copy || command == MenuCommand::Paste ||
           command == MenuCommand::SelectAll;
}

} // namespace zarvik
