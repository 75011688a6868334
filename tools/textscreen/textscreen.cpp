// textscreen SOURCE.txt SCREEN.bin PALETTE.bin
//
// Turns text art into the 8000-byte text screen of `textshow` (80 columns
// by 50 rows of character and attribute bytes, row after row) and its
// 768-byte palette.
//
// The source ('#' starts a comment outside the layers):
//   colour KEY FG BG     a key of the colour layer: foreground 0-15 and
//                        background 0-7 (attribute = BG * 16 + FG)
//   text                 then 50 lines of UTF-8 text, each character one of
//                        code page 437's; a short line ends in spaces
//   colours              then up to 50 lines of keys, one per cell; a short
//                        line repeats its last key, a missing line the line
//                        above
//   end
//
// The palette holds in entries 0-63 the standard 64 colours of the VGA
// text modes, so uploading it leaves the text colours as the mode set made
// them; entries 64-255 are not seen in text mode and stay black.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "../tool_file.h"
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int COLUMNS = 80, ROWS = 50;

// Code page 437 as Unicode: 0x00-0x1F and 0x7F are the symbol shapes the
// VGA's font draws for them, 0x80-0xFF the upper half.
const char* const CP437_LOW[32] = {" ", "☺", "☻", "♥", "♦", "♣", "♠", "•", "◘", "○", "◙", "♂", "♀", "♪", "♫", "☼",
                                   "►", "◄", "↕", "‼", "¶", "§", "▬", "↨", "↑", "↓", "→", "←", "∟", "↔", "▲", "▼"};
const char* const CP437_HIGH[128] = {
    "Ç", "ü", "é", "â", "ä", "à", "å", "ç", "ê", "ë", "è", "ï", "î", "ì", "Ä", "Å", "É", "æ",     "Æ", "ô", "ö", "ò",
    "û", "ù", "ÿ", "Ö", "Ü", "¢", "£", "¥", "₧", "ƒ", "á", "í", "ó", "ú", "ñ", "Ñ", "ª", "º",     "¿", "⌐", "¬", "½",
    "¼", "¡", "«", "»", "░", "▒", "▓", "│", "┤", "╡", "╢", "╖", "╕", "╣", "║", "╗", "╝", "╜",     "╛", "┐", "└", "┴",
    "┬", "├", "─", "┼", "╞", "╟", "╚", "╔", "╩", "╦", "╠", "═", "╬", "╧", "╨", "╤", "╥", "╙",     "╘", "╒", "╓", "╫",
    "╪", "┘", "┌", "█", "▄", "▌", "▐", "▀", "α", "ß", "Γ", "π", "Σ", "σ", "µ", "τ", "Φ", "Θ",     "Ω", "δ", "∞", "φ",
    "ε", "∩", "≡", "±", "≥", "≤", "⌠", "⌡", "÷", "≈", "°", "∙", "·", "√", "ⁿ", "²", "■", "\u00A0"};

[[noreturn]] void fail(int line, const std::string& message) {
    std::fprintf(stderr, "textscreen: line %d: %s\n", line, message.c_str());
    std::exit(1);
}

std::map<std::string, uint8_t> cp437_table() {
    std::map<std::string, uint8_t> table;
    for (int c = 0x20; c < 0x7F; ++c) table[std::string(1, static_cast<char>(c))] = static_cast<uint8_t>(c);
    for (int c = 1; c < 32; ++c) table[CP437_LOW[c]] = static_cast<uint8_t>(c);
    table["⌂"] = 0x7F;
    for (int c = 0; c < 128; ++c) table[CP437_HIGH[c]] = static_cast<uint8_t>(0x80 + c);
    return table;
}

// Splits a UTF-8 line into its characters.
std::vector<std::string> utf8_characters(const std::string& line) {
    std::vector<std::string> out;
    for (size_t i = 0; i < line.size();) {
        unsigned char lead = static_cast<unsigned char>(line[i]);
        size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        out.push_back(line.substr(i, n));
        i += n;
    }
    return out;
}

void standard_text_palette(uint8_t palette[768]) {
    for (int i = 0; i < 64; ++i) {
        palette[i * 3] = static_cast<uint8_t>(42 * ((i >> 2) & 1) + 21 * ((i >> 5) & 1));
        palette[i * 3 + 1] = static_cast<uint8_t>(42 * ((i >> 1) & 1) + 21 * ((i >> 4) & 1));
        palette[i * 3 + 2] = static_cast<uint8_t>(42 * (i & 1) + 21 * ((i >> 3) & 1));
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: textscreen SOURCE.txt SCREEN.bin PALETTE.bin\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "textscreen: cannot read %s\n", argv[1]);
        return 1;
    }
    auto cp437 = cp437_table();
    std::map<char, uint8_t> attributes;
    std::vector<uint8_t> screen(COLUMNS * ROWS * 2, 0);
    for (size_t i = 0; i < screen.size(); i += 2) screen[i] = ' ', screen[i + 1] = 0x07;

    enum { HEADER, TEXT, COLOURS, DONE } part = HEADER;
    int row = 0, line_number = 0;
    std::string line;
    while (part != DONE && std::getline(in, line)) {
        ++line_number;
        if (part == HEADER) {
            std::istringstream words(line.substr(0, line.find('#')));
            std::string word;
            if (!(words >> word)) continue;
            if (word == "text") part = TEXT, row = 0;
            else if (word == "colour") {
                std::string key;
                int fg = -1, bg = -1;
                if (!(words >> key >> fg >> bg) || key.size() != 1 || fg < 0 || fg > 15 || bg < 0 || bg > 7)
                    fail(line_number, "expected \"colour KEY FG BG\" (FG 0-15, BG 0-7)");
                attributes[key[0]] = static_cast<uint8_t>(bg * 16 + fg);
            } else fail(line_number, "unknown statement \"" + word + "\"");
        } else if (part == TEXT) {
            if (line == "colours") {
                part = COLOURS, row = 0;
                continue;
            }
            if (row >= ROWS) fail(line_number, "more than 50 rows of text");
            auto characters = utf8_characters(line);
            if (characters.size() > COLUMNS) fail(line_number, "more than 80 columns");
            for (size_t c = 0; c < characters.size(); ++c) {
                auto found = cp437.find(characters[c]);
                if (found == cp437.end()) fail(line_number, "\"" + characters[c] + "\" is not in code page 437");
                screen[(row * COLUMNS + c) * 2] = found->second;
            }
            ++row;
        } else {
            if (line == "end") {
                part = DONE;
                break;
            }
            if (row >= ROWS) fail(line_number, "more than 50 rows of colours");
            if (line.empty()) fail(line_number, "an empty colour line");
            if (line.size() > COLUMNS) fail(line_number, "more than 80 columns");
            for (int c = 0; c < COLUMNS; ++c) {
                char key = line[std::min<size_t>(c, line.size() - 1)];
                auto found = attributes.find(key);
                if (found == attributes.end()) fail(line_number, std::string("no colour \"") + key + "\"");
                screen[(row * COLUMNS + c) * 2 + 1] = found->second;
            }
            ++row;
        }
    }
    if (part != DONE) fail(line_number, "the source must end with \"end\" after the colours");
    // Rows without a colour line of their own repeat the last one.
    for (int r = row; r < ROWS && r > 0; ++r)
        for (int c = 0; c < COLUMNS; ++c) screen[(r * COLUMNS + c) * 2 + 1] = screen[((r - 1) * COLUMNS + c) * 2 + 1];

    uint8_t palette[768] = {};
    standard_text_palette(palette);
    if (!tool_write_file(argv[2], screen.data(), screen.size()) || !tool_write_file(argv[3], palette, sizeof palette)) {
        std::fprintf(stderr, "textscreen: cannot write the screen\n");
        return 1;
    }
    return 0;
}
