// Echo: see Echo.h.
#include "app/Echo.h"

namespace stardrift {

namespace {

unsigned char Byte(std::string_view text, std::size_t i) {
    return static_cast<unsigned char>(text[i]);
}

// The length of the valid UTF-8 sequence at text[i], or 0 for a byte that starts none (a stray
// continuation byte, an overlong form, a surrogate, a cut-off sequence).
std::size_t SequenceAt(std::string_view text, std::size_t i) {
    const unsigned char lead = Byte(text, i);
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (i + length > text.size() || Byte(text, i + 1) < low || Byte(text, i + 1) > high) {
        return 0;
    }
    for (std::size_t k = 2; k < length; ++k) {
        if ((Byte(text, i + k) & 0xC0) != 0x80) {
            return 0;
        }
    }
    return length;
}

bool IsControl(std::string_view sequence) {
    const unsigned char lead = static_cast<unsigned char>(sequence[0]);
    if (sequence.size() == 1) {
        return lead < 0x20 || lead == 0x7F;
    }
    return lead == 0xC2 && static_cast<unsigned char>(sequence[1]) <= 0x9F; // U+0080..U+009F
}

void AppendEscaped(std::string& out, std::string_view bytes) {
    constexpr char kHex[] = "0123456789abcdef";
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out += "\\x";
        out += kHex[b >> 4];
        out += kHex[b & 0xF];
    }
}

// Appends at most limit characters of text to out, shown as Echo.h says; whether all of it fit.
bool AppendShown(std::string& out, std::string_view text, std::size_t limit) {
    std::size_t shown = 0;
    for (std::size_t i = 0; i < text.size(); ++shown) {
        if (shown == limit) {
            return false;
        }
        const std::size_t length = SequenceAt(text, i);
        const std::string_view character = text.substr(i, length == 0 ? 1 : length);
        if (length == 0 || IsControl(character)) {
            AppendEscaped(out, character);
        } else {
            out += character;
        }
        i += character.size();
    }
    return true;
}

} // namespace

std::string Echoed(std::string_view text) {
    std::string out = "\"";
    const bool whole = AppendShown(out, text, kEchoedCharacters);
    out += whole ? "\"" : "\"...";
    return out;
}

std::string Printable(std::string_view text) {
    std::string out;
    AppendShown(out, text, text.size());
    return out;
}

bool HasControlCharacter(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = SequenceAt(text, i);
        if (length != 0 && IsControl(text.substr(i, length))) {
            return true;
        }
        i += length == 0 ? 1 : length;
    }
    return false;
}

} // namespace stardrift
