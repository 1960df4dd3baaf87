// Whether a text holds a page the preview can show: an html start tag anywhere in it.
#pragma once

#include "core/document_text.h"

#include <QByteArrayView>

namespace zarvik {

// True when `<html` (in any case) followed by whitespace, `>` or `/` occurs in the bytes (an ASCII-compatible
// encoding), which come in two spans read one after the other: a tag may straddle them.
bool has_html_start_tag(QByteArrayView front, QByteArrayView back = {});

// The same for the document's text.
bool has_html_start_tag(const DocumentText &text);

} // namespace zarvik
