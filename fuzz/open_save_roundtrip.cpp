// libFuzzer target: a file opened and saved unchanged comes back byte for byte, line breaks made CR LF.
#include "core/charset_declaration.h"
#include "core/line_breaks.h"
#include "core/text_codec.h"

#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void require(bool condition, const char *what)
{
    if (condition)
        return;
    std::fprintf(stderr, "round trip broken: %s\n", what);
    std::abort();
}

// Open -> save: detect, decode, CR LF, encode.
void check_file_round_trip(QByteArrayView file)
{
    const zarvik::TextEncoding encoding = zarvik::detect_encoding(file);
    const QString decoded = zarvik::decode_text(file, encoding);
    const QString text = zarvik::crlf_line_breaks(decoded);
    require(zarvik::first_unencodable(text, encoding.charset) == -1, "opened text is not encodable");
    // Saved unchanged, a document is written in the encoding it was opened in.
    require(zarvik::lossless_encoding(
                text, zarvik::save_encoding(text, encoding, zarvik::declared_charset(text))) == encoding,
            "an unchanged document would be saved in another encoding");
    const QByteArray saved = zarvik::encode_text(text, encoding);
    if (zarvik::is_ascii_compatible(encoding.charset)) {
        require(saved == zarvik::crlf_line_breaks(file), "save differs from the CR LF form of the file");
        // The editor's shadow copy normalises the bytes, the control the text: both must agree.
        require(zarvik::decode_text(zarvik::crlf_line_breaks(file), encoding) == text,
                "normalising bytes and normalising text disagree");
    } else if (zarvik::first_lone_surrogate_unit(file, encoding) < 0) {
        require(zarvik::encode_text(decoded, encoding) == file.toByteArray(), "utf-16 file not kept");
        require(zarvik::decode_text(saved, encoding) == text, "utf-16 save does not read back");
    } else {
        // A lone surrogate opens as U+FFFD: the save is whole UTF-16 that reads back as the text.
        require(zarvik::first_lone_surrogate_unit(saved, encoding) < 0, "utf-16 save keeps a lone surrogate");
        require(zarvik::detect_encoding(saved) == encoding, "utf-16 save is not read as utf-16");
        require(zarvik::decode_text(saved, encoding) == text, "utf-16 save does not read back");
    }
}

// Any text: what first_unencodable accepts encodes and decodes back unchanged, and it points at a
// character that really cannot be written.
void check_encoders(QByteArrayView data)
{
    const QString text(reinterpret_cast<const QChar *>(data.data()), data.size() / 2);
    for (const zarvik::Charset charset :
         {zarvik::Charset::Utf8, zarvik::Charset::Windows1251, zarvik::Charset::Latin1,
          zarvik::Charset::Utf16LittleEndian, zarvik::Charset::Utf16BigEndian}) {
        const qsizetype unencodable = zarvik::first_unencodable(text, charset);
        if (unencodable < 0) {
            for (const bool mark : {false, true}) {
                const zarvik::TextEncoding encoding{charset, mark};
                require(zarvik::decode_text(zarvik::encode_text(text, encoding), encoding) == text,
                        "encodable text does not read back");
            }
            continue;
        }
        require(zarvik::first_unencodable(QStringView(text).first(unencodable), charset) == -1,
                "an earlier character was unencodable");
        require(zarvik::first_unencodable(QStringView(text).sliced(unencodable, 1), charset) == 0,
                "the character found can be written");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    check_file_round_trip(bytes);
    check_encoders(bytes);
    return 0;
}
