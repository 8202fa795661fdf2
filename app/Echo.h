// Echo: how our lines show text a user gave us (a script line or word, a setting's name or value,
// a file name), so that no input reaches the terminal as control codes or makes a line run long.
// A control character (a byte below 0x20, DEL, a C1 control U+0080..U+009F) and any byte that is
// not part of valid UTF-8 is shown as \xNN, two lowercase hex digits per byte: ESC is \x1b.
// Every echo of input goes through here; portable, the standard library alone.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace stardrift {

// How many characters of an input an echo shows. A character is one valid UTF-8 sequence, or one
// byte shown as \xNN.
inline constexpr std::size_t kEchoedCharacters = 80;

// text in double quotes: its first kEchoedCharacters characters, and when it is longer, "..."
// after the closing quote: "abc" whole, or "<80 characters>"... cut.
std::string Echoed(std::string_view text);

// text whole with its control characters and invalid bytes shown as \xNN, without quotes: for a
// file name whose length the system bounds already, and for a whole line made of our words and
// echoes.
std::string Printable(std::string_view text);

// Whether text holds a control character as above (bytes that are not valid UTF-8 are not
// counted): for names we refuse rather than show escaped.
bool HasControlCharacter(std::string_view text);

} // namespace stardrift
