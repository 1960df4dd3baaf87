// Finding an html start tag in the document's bytes.
#include "core/html_start_tag.h"

#include <cstring>

namespace zarvik {

namespace {

constexpr qsizetype tag_length = 6; // "<html" and the character after the name

bool is_after_name(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '>' || c == '/';
}

// Whether the six bytes at `at` are "<html" in any case and a character that ends the tag's name.
bool tag_at(const char *at)
{
    static constexpr char name[] = "html";
    for (int i = 0; i < 4; ++i)
        if ((at[i + 1] | 0x20) != name[i])
            return false;
    return is_after_name(at[5]);
}

bool tag_in(QByteArrayView bytes)
{
    const char *data = bytes.data();
    const char *const end = data + bytes.size();
    while (end - data >= tag_length) {
        const auto *open =
            static_cast<const char *>(std::memchr(data, '<', size_t(end - data - tag_length + 1)));
        if (!open)
            return false;
        if (tag_at(open))
            return true;
        data = open + 1;
    }
    return false;
}

} // namespace

bool has_html_start_tag(QByteArrayView front, QByteArrayView back)
{
    if (tag_in(front) || tag_in(back))
        return true;
    // A tag across the two spans: the last bytes of the first with the first bytes of the second.
    QByteArray seam = front.last(std::min(front.size(), tag_length - 1)).toByteArray();
    seam.append(back.first(std::min(back.size(), tag_length - 1)));
    return tag_in(seam);
}

bool has_html_start_tag(const DocumentText &text)
{
    const auto [front, back] = text.utf8_crlf_spans();
    return has_html_start_tag(front, back);
}

} // namespace zarvik
