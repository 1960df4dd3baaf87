// Key combinations of the menu commands.
#include "core/menu_shortcuts.h"

namespace zarvik {

std::optional<MenuCommand> menu_command_for_key(int key, Qt::KeyboardModifiers modifiers)
{
    if ((modifiers & ~Qt::KeypadModifier) != Qt::ControlModifier)
        return std::nullopt;
    // Qt reports a Cyrillic letter key as the upper-case letter's code point.
    switch (key) {
    case Qt::Key_N:
    case 0x0422: // Т
        return MenuCommand::New;
    case Qt::Key_O:
    case 0x0429: // Щ
        return MenuCommand::Open;
    case Qt::Key_S:
    case 0x042B: // Ы
        return MenuCommand::Save;
    case Qt::Key_P:
    case 0x0417: // З
        return MenuCommand::Print;
    case Qt::Key_X:
    case 0x0427: // Ч
        return MenuCommand::Cut;
    case Qt::Key_C:
    case 0x0421: // С
        return MenuCommand::Copy;
    case Qt::Key_V:
    case 0x041C: // М
        return MenuCommand::Paste;
    case Qt::Key_A:
    case 0x0424: // Ф
        return MenuCommand::SelectAll;
    case Qt::Key_F:
    case 0x0410: // А
        return MenuCommand::Find;
    case Qt::Key_H:
    case 0x0420: // Р
        return MenuCommand::Replace;
    case Qt::Key_M:
    case 0x042C: // Ь
        return MenuCommand::PartnerTag;
    case Qt::Key_E:
    case 0x0423: // У
        return MenuCommand::CloseTag;
    default:
        return std::nullopt;
    }
}

char16_t cyrillic_twin(int latin_key)
{
    // The letter keys of the Russian layout, in the order of the Latin letters on the same keys A..Z.
    static constexpr char16_t by_latin[] = u"ФИСВУАПРШОЛДЬТЩЗЙКЫЕГМЦЧНЯ";
    if (latin_key < Qt::Key_A || latin_key > Qt::Key_Z)
        return 0;
    return by_latin[latin_key - Qt::Key_A];
}

} // namespace zarvik
