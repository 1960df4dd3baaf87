// Whether the memory a page needs once opened is there, before it is decoded: an allocation that fails
// half-way through opening would end the program and lose the text in the editor.
#pragma once

#include <QByteArrayView>
#include <QtGlobal>
#include <optional>

namespace zarvik {

// What opening a page of `file_bytes` bytes with `line_breaks` line breaks takes in memory, the file's own
// bytes included: the text for the view (UTF-16) and the editor's copy (UTF-8), their spare room for edits,
// and per line the line indexes and colouring states of both. Measured on the running editor, with a
// margin: about 5 bytes a byte of text and 29 a line, taken as 6 and 32.
qint64 memory_to_open(qint64 file_bytes, qint64 line_breaks);

// The line breaks in `bytes` (CR LF counts once, as do a lone CR and a lone LF).
qint64 count_line_breaks(QByteArrayView bytes);

// How many more bytes this process can allocate: the least of what its address-space and data limits
// leave and what the system has available (free and reclaimable memory and free swap). Nothing when none
// of these can be read.
std::optional<qint64> memory_room();

} // namespace zarvik
