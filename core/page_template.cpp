// Page template and document captions.
#include "core/page_template.h"

using namespace Qt::StringLiterals;

namespace zarvik {

// Supplies fixed texts without keeping any state; with_full_stop tests just the last character, so
// "Failed!" becomes "Failed!." and an empty message a lone full stop.
QString page_template()
{
    return u"<html>\n<head>\n\t<title>Untitled</title>\n</head>\n\n<body>\n\n\n\n</body>\n</html>\n"_s;
}

QString document_caption(const QString &path)
{
    if (path.isEmpty())
        return u"[Безымянный]"_s;
    return u'[' + path + u']';
}

QString with_full_stop(const QString &message)
{
    return message.endsWith(u'.') ? message : message + u'.';
}

} // namespace zarvik
