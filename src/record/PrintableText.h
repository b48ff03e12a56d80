// Text from the beacon, from files and from the user (identification texts,
// Morse texts, names, ports, paths) made safe to show on a terminal or to put
// in JSON: nothing a terminal would act on, nothing that reorders what is
// shown around it. Every command prints such text through these functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace larkbeam::record {

// Bytes that are Latin-1 (the beacon's identification and Morse text, status
// texts that carry them): a backslash as \\, control bytes as \r, \n, \t or
// \xNN, C1 controls
// (0x80..0x9F) as \u0080..\u009F, the other bytes 0xA0..0xFF as
// U+00A0..U+00FF in UTF-8.
std::string Printable(const std::string& bytes);

// UTF-8 text (names, ports, paths) kept as it is, but with every control
// character escaped: C0 and DEL as above, C1 (U+0080..U+009F, which some
// terminals obey as well: U+009B is a CSI) and the bidirectional embeddings,
// overrides and isolates (U+202A..U+202E, U+2066..U+2069, which reorder the
// rest of the line) and the characters that show as nothing (see
// FirstHiddenCharacter) as \uXXXX, and bytes that are not UTF-8 as \xNN.
// Nothing in the result moves the cursor, changes the terminal, reorders
// the line or hides in it.
std::string PrintableUtf8(const std::string& text);

// True when `text` holds a C0, DEL or C1 control character (as UTF-8).
bool HasControlCharacter(const std::string& text);

// The first character of `text` (UTF-8) that shows as nothing or reorders
// the line around it: the bidirectional controls above, the direction marks
// (U+200E, U+200F, U+061C), the zero-width characters (U+200B..U+200D,
// U+2060..U+2064, U+FEFF, U+180E) and the soft hyphen (U+00AD); 0 when there
// is none. Two names that differ only by one look alike.
std::uint32_t FirstHiddenCharacter(const std::string& text);

// Serialised JSON (UTF-8) with every C1 control and bidirectional control
// written as a \u escape ("\u009b"), as JSON allows in any string; such code
// points occur only inside strings, so the document means the same. C0
// controls are escaped by every JSON writer already.
std::string EscapeJsonText(const std::string& json);

// `text` (UTF-8) as one JSON string, quotes included, with every control
// character escaped; bytes that are not UTF-8 become U+FFFD.
std::string JsonQuoted(const std::string& text);

// At most the first `count` characters of `text` (UTF-8), cut only where a
// character begins, so that a shortened line never ends in part of one.
std::string FirstCharacters(const std::string& text, std::size_t count);

}  // namespace larkbeam::record
