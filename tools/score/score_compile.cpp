// The score compiler: turns a song written in a small, readable score
// notation into a Creative Music File (CMF, version 1.01) that the shows'
// sequencer plays.
//
//   score_compile SCORE.txt OUTPUT.cmf
//
// The notation, one statement a line, '#' starts a comment:
//
//   title "..."  composer "..."  remarks "..."   header texts
//   ticks_per_quarter N     header field, with `tempo` it sets the speed
//   tempo N                 header field, basic tempo
//   beat N                  song ticks of a quarter note in the score below
//   bar N                   quarter notes per bar; `|` checks the bar lines
//   length N                the song's length in ticks: a rest fills the end
//   instrument NAME mod K=V ... car K=V ... fb=N conn=N
//                           an FM patch, by its operator fields (below)
//   pattern NAME: TOKENS    a phrase (repeated lines append to it)
//   ch N: TOKENS            a channel's music (repeated lines append to it)
//
// Tokens:
//   c4 f#5q bb3e. g4:30     a note: letter, # or b, octave (c4 is middle C),
//                           an optional length (w h q e s t, '.' dotted, or
//                           :N song ticks); without one, the channel's last
//   r  rh  r:12             a rest, with the same lengths
//   d5h~ d5q                '~' ties a note into the next one of that pitch
//   [NAME]                  program change to the instrument of that name
//   {0x67=1}                control change: controller = value
//   $NAME  $NAME+12  $NAME*4  $NAME-2*3
//                           a pattern, transposed by semitones, repeated
//   |                       bar line: the channel must be on a bar boundary
//
// Operator fields (YM3812 register layout): am vib egt ksr mult (0x20),
// ksl tl (0x40), ar dr (0x60), sl rr (0x80), wave (0xE0); fb and conn are
// the voice's feedback and connection (0xC0).  Unnamed fields are 0.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../tool_file.h"

namespace {

constexpr uint32_t PIT_INPUT_HZ = 1193182;
constexpr uint32_t SHOW_TIMER_DIVISOR = 32768;  // the shows' doubled timer rate
constexpr uint32_t PLAYER_TEMPO_DIVISOR = 1500;
constexpr uint16_t CMF_VERSION = 0x0101;
constexpr uint16_t CMF_HEADER_SIZE = 0x28;
constexpr uint8_t NOTE_VELOCITY = 100;
// Channels 0-8 play the chip's nine melodic voices.
constexpr int MELODIC_CHANNELS = 9;

struct Score;

[[noreturn]] void fail(const std::string& where, const std::string& message) {
    std::fprintf(stderr, "score_compile: %s: %s\n", where.c_str(), message.c_str());
    std::exit(1);
}

struct Instrument {
    std::string name;
    uint8_t bytes[16] = {};
};

// One MIDI event at a song tick.  `order` sorts the events of one tick:
// note offs (a channel's note ends before its next one starts),
// controllers, program changes, then note ons.
struct Event {
    uint32_t tick;
    int order;
    uint8_t status;
    std::vector<uint8_t> data;
};

struct Channel {
    uint32_t time = 0;
    uint32_t last_length = 0;
    bool used = false;
    int tied_note = -1;  // a '~' note waiting for its continuation
    uint32_t tied_start = 0;
    std::vector<Event> events;
};

struct Score {
    std::string title, composer, remarks;
    uint32_t ticks_per_quarter = 0, tempo = 0, beat = 0, bar = 0, length = 0;
    std::vector<Instrument> instruments;
    std::map<std::string, std::vector<std::string>> patterns;
    std::vector<std::pair<int, std::vector<std::string>>> channel_lines;  // in score order
    std::map<int, std::string> channel_where;
};

// The player advances (ticks per quarter x tempo, in 16 bits) / 1500 song
// ticks per timer interrupt, at the shows' doubled timer rate.
uint32_t ticks_per_interrupt(const Score& score) {
    return ((score.ticks_per_quarter * score.tempo) & 0xFFFF) / PLAYER_TEMPO_DIVISOR;
}

std::vector<std::string> split_tokens(const std::string& text) {
    std::vector<std::string> tokens;
    std::istringstream in(text);
    std::string token;
    while (in >> token) tokens.push_back(token);
    return tokens;
}

long parse_number(const std::string& text, const std::string& where) {
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 0);
    if (text.empty() || *end) fail(where, "\"" + text + "\" is not a number");
    return value;
}

std::string parse_quoted(const std::string& rest, const std::string& where) {
    size_t first = rest.find('"');
    size_t last = rest.rfind('"');
    if (first == std::string::npos || last == first) fail(where, "expected a quoted text");
    return rest.substr(first + 1, last - first - 1);
}

// Operator fields and where they sit in the instrument record: byte offset
// (modulator; the carrier's is one more), shift and width in bits.
struct OperatorField {
    const char* name;
    int byte, shift, bits;
};
constexpr OperatorField OPERATOR_FIELDS[] = {
    {"am", 0, 7, 1}, {"vib", 0, 6, 1}, {"egt", 0, 5, 1}, {"ksr", 0, 4, 1}, {"mult", 0, 0, 4}, {"ksl", 2, 6, 2},
    {"tl", 2, 0, 6}, {"ar", 4, 4, 4},  {"dr", 4, 0, 4},  {"sl", 6, 4, 4},  {"rr", 6, 0, 4},   {"wave", 8, 0, 2},
};

void set_bits(uint8_t& byte, int shift, int bits, long value, const std::string& where) {
    if (value < 0 || value >= (1L << bits)) fail(where, "field value out of range");
    uint8_t mask = static_cast<uint8_t>(((1 << bits) - 1) << shift);
    byte = static_cast<uint8_t>((byte & ~mask) | (value << shift));
}

Instrument parse_instrument(const std::vector<std::string>& words, const std::string& where) {
    if (words.size() < 2) fail(where, "instrument needs a name");
    Instrument instrument;
    instrument.name = words[1];
    int operator_index = -1;  // 0 modulator, 1 carrier
    for (size_t i = 2; i < words.size(); ++i) {
        const std::string& w = words[i];
        if (w == "mod" || w == "car") {
            operator_index = w == "car";
            continue;
        }
        size_t eq = w.find('=');
        if (eq == std::string::npos) fail(where, "expected field=value, got \"" + w + "\"");
        std::string key = w.substr(0, eq);
        long value = parse_number(w.substr(eq + 1), where);
        if (key == "fb") {
            set_bits(instrument.bytes[10], 1, 3, value, where);
            continue;
        }
        if (key == "conn") {
            set_bits(instrument.bytes[10], 0, 1, value, where);
            continue;
        }
        const OperatorField* field = nullptr;
        for (const auto& f : OPERATOR_FIELDS)
            if (key == f.name) field = &f;
        if (!field) fail(where, "unknown instrument field \"" + key + "\"");
        if (operator_index < 0) fail(where, "\"" + key + "\" before mod or car");
        set_bits(instrument.bytes[field->byte + operator_index], field->shift, field->bits, value, where);
    }
    return instrument;
}

Score parse_score(const char* path) {
    std::ifstream in(path);
    if (!in) fail(path, "cannot read");
    Score score;
    std::string line;
    int line_number = 0;
    while (std::getline(in, line)) {
        ++line_number;
        std::string where = std::string(path) + ":" + std::to_string(line_number);
        size_t hash = line.find('#');
        // '#' inside a note name (f#4) is a sharp, not a comment.
        while (hash != std::string::npos && hash > 0 && std::isalpha(static_cast<unsigned char>(line[hash - 1])))
            hash = line.find('#', hash + 1);
        if (hash != std::string::npos) line.erase(hash);
        std::vector<std::string> words = split_tokens(line);
        if (words.empty()) continue;
        const std::string& key = words[0];
        std::string rest = line.substr(line.find(key) + key.size());
        if (key == "title") score.title = parse_quoted(rest, where);
        else if (key == "composer") score.composer = parse_quoted(rest, where);
        else if (key == "remarks") score.remarks = parse_quoted(rest, where);
        else if (key == "ticks_per_quarter") score.ticks_per_quarter = parse_number(words.at(1), where);
        else if (key == "tempo") score.tempo = parse_number(words.at(1), where);
        else if (key == "beat") score.beat = parse_number(words.at(1), where);
        else if (key == "bar") score.bar = parse_number(words.at(1), where);
        else if (key == "length") score.length = parse_number(words.at(1), where);
        else if (key == "instrument") score.instruments.push_back(parse_instrument(words, where));
        else if (key == "pattern" || key == "ch") {
            size_t colon = line.find(':');
            if (colon == std::string::npos || words.size() < 2) fail(where, "expected \"" + key + " NAME: ...\"");
            std::string name =
                split_tokens(line.substr(line.find(key) + key.size(), colon - line.find(key) - key.size())).at(0);
            std::vector<std::string> tokens = split_tokens(line.substr(colon + 1));
            for (auto& t : tokens) t += "@" + std::to_string(line_number);  // keep the line for messages
            if (key == "pattern") {
                auto& p = score.patterns[name];
                p.insert(p.end(), tokens.begin(), tokens.end());
            } else {
                long channel = parse_number(name, where);
                if (channel < 0 || channel > 15) fail(where, "channels are 0 to 15");
                score.channel_lines.emplace_back(static_cast<int>(channel), tokens);
            }
        } else {
            fail(where, "unknown statement \"" + key + "\"");
        }
    }
    if (!score.ticks_per_quarter || !score.tempo || !score.beat)
        fail(path, "ticks_per_quarter, tempo and beat are needed");
    return score;
}

struct Compiler {
    const Score& score;
    const char* path;
    Channel channels[16];

    std::string where(const std::string& token) const {
        size_t at = token.rfind('@');
        return std::string(path) + ":" + token.substr(at + 1);
    }

    uint32_t parse_length(const std::string& text, const std::string& token, const Channel& channel) {
        if (text.empty()) {
            if (!channel.last_length) fail(where(token), "the first note of a channel needs a length");
            return channel.last_length;
        }
        if (text[0] == ':') return static_cast<uint32_t>(parse_number(text.substr(1), where(token)));
        static const std::string LETTERS = "whqest";
        size_t letter = LETTERS.find(text[0]);
        if (letter == std::string::npos) fail(where(token), "bad length in \"" + token + "\"");
        uint32_t ticks = score.beat * 4;
        for (size_t i = 0; i < letter; ++i) {
            if (ticks % 2) fail(where(token), "beat cannot be divided so finely");
            ticks /= 2;
        }
        if (text.size() == 2 && text[1] == '.') return ticks + ticks / 2;
        if (text.size() != 1) fail(where(token), "bad length in \"" + token + "\"");
        return ticks;
    }

    void add_event(int channel, uint32_t tick, int order, uint8_t kind, std::vector<uint8_t> data) {
        channels[channel].used = true;
        channels[channel].events.push_back({tick, order, static_cast<uint8_t>(kind | channel), std::move(data)});
    }

    // The sequencer keys a note with the F-number one semitone above the
    // note's own (note index = note mod 12, plus one), so each note is
    // written one below to sound at its written pitch.  Every note ends with
    // a note on of velocity 0, the note off that every CMF player takes, at
    // the end of its written length; the player's next note on that channel
    // may start at the same tick.  A melodic note starts on a timer
    // interrupt, or the player would start it late by a varying amount.
    void play_note(int channel, int midi_note, uint32_t length, bool tie, const std::string& token) {
        Channel& c = channels[channel];
        int stored = midi_note - 1;
        if (stored < 12 || stored > 107) fail(where(token), "note out of the chip's range");
        bool continues = c.tied_note == stored;
        if (c.tied_note >= 0 && !continues) fail(where(token), "a tie must go on to the same note");
        uint32_t start = continues ? c.tied_start : c.time;
        c.time += length;
        if (tie) {
            c.tied_note = stored;
            c.tied_start = start;
            return;
        }
        c.tied_note = -1;
        if (c.time == start) fail(where(token), "a note needs a length");
        uint32_t grid = ticks_per_interrupt(score);
        if (channel < MELODIC_CHANNELS && grid && start % grid)
            fail(where(token), "a note at tick " + std::to_string(start) + " is off the player's grid of " +
                                   std::to_string(grid) + " ticks");
        add_event(channel, start, 3, 0x90, {static_cast<uint8_t>(stored), NOTE_VELOCITY});
        add_event(channel, c.time, 0, 0x90, {static_cast<uint8_t>(stored), 0});
    }

    int parse_pitch(const std::string& text, size_t& pos, const std::string& token) {
        static const int SEMITONES[] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
        int pitch = SEMITONES[text[0] - 'a'];
        pos = 1;
        if (pos < text.size() && text[pos] == '#') ++pitch, ++pos;
        else if (pos + 1 < text.size() && text[pos] == 'b' && std::isdigit(static_cast<unsigned char>(text[pos + 1])))
            --pitch, ++pos;
        if (pos >= text.size() || !std::isdigit(static_cast<unsigned char>(text[pos])))
            fail(where(token), "a note needs an octave: \"" + token + "\"");
        int octave = text[pos++] - '0';
        return (octave + 1) * 12 + pitch;
    }

    int instrument_index(const std::string& name, const std::string& token) {
        for (size_t i = 0; i < score.instruments.size(); ++i)
            if (score.instruments[i].name == name) return static_cast<int>(i);
        fail(where(token), "no instrument \"" + name + "\"");
    }

    void run_tokens(int channel, const std::vector<std::string>& tokens, int transpose, int depth) {
        if (depth > 16) fail(path, "patterns nest too deep");
        for (const std::string& token : tokens) run_token(channel, token, transpose, depth);
    }

    void run_token(int channel, const std::string& token, int transpose, int depth) {
        Channel& c = channels[channel];
        std::string text = token.substr(0, token.rfind('@'));
        if (text == "|") {
            if (score.bar && c.time % (score.bar * score.beat))
                fail(where(token), "channel " + std::to_string(channel) + " is " +
                                       std::to_string(c.time % (score.bar * score.beat)) + " ticks past a bar line");
        } else if (text[0] == '[' && text.back() == ']') {
            uint8_t program = static_cast<uint8_t>(instrument_index(text.substr(1, text.size() - 2), token));
            add_event(channel, c.time, 2, 0xC0, {program});
        } else if (text[0] == '{' && text.back() == '}') {
            size_t eq = text.find('=');
            if (eq == std::string::npos) fail(where(token), "expected {controller=value}");
            long controller = parse_number(text.substr(1, eq - 1), where(token));
            long value = parse_number(text.substr(eq + 1, text.size() - eq - 2), where(token));
            add_event(channel, c.time, 1, 0xB0, {static_cast<uint8_t>(controller), static_cast<uint8_t>(value)});
        } else if (text[0] == '$') {
            run_pattern(channel, text, token, transpose, depth);
        } else if (text[0] == 'r') {
            uint32_t length = parse_length(text.substr(1), token, c);
            if (c.tied_note >= 0) fail(where(token), "a tie must go on to a note");
            c.last_length = length;
            c.time += length;
        } else if (text[0] >= 'a' && text[0] <= 'g') {
            size_t pos = 0;
            int note = parse_pitch(text, pos, token) + transpose;
            bool tie = text.back() == '~';
            std::string length_text = text.substr(pos, text.size() - pos - (tie ? 1 : 0));
            uint32_t length = parse_length(length_text, token, c);
            c.last_length = length;
            play_note(channel, note, length, tie, token);
        } else {
            fail(where(token), "unknown token \"" + text + "\"");
        }
    }

    void run_pattern(int channel, const std::string& text, const std::string& token, int transpose, int depth) {
        size_t end = 1;
        while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_')) ++end;
        std::string name = text.substr(1, end - 1);
        int shift = 0;
        long repeat = 1;
        size_t star = text.find('*', end);
        std::string shift_text = text.substr(end, star == std::string::npos ? std::string::npos : star - end);
        if (!shift_text.empty()) shift = static_cast<int>(parse_number(shift_text, where(token)));
        if (star != std::string::npos) repeat = parse_number(text.substr(star + 1), where(token));
        auto found = score.patterns.find(name);
        if (found == score.patterns.end()) fail(where(token), "no pattern \"" + name + "\"");
        for (long i = 0; i < repeat; ++i) run_tokens(channel, found->second, transpose + shift, depth + 1);
    }
};

void put16(std::vector<uint8_t>& out, size_t at, uint32_t value) {
    out[at] = static_cast<uint8_t>(value);
    out[at + 1] = static_cast<uint8_t>(value >> 8);
}

void put_delta(std::vector<uint8_t>& out, uint32_t value) {
    uint8_t groups[5];
    int n = 0;
    do {
        groups[n++] = value & 0x7F;
        value >>= 7;
    } while (value);
    while (n--) out.push_back(static_cast<uint8_t>(groups[n] | (n ? 0x80 : 0)));
}

uint16_t put_text(std::vector<uint8_t>& out, const std::string& text) {
    uint16_t offset = static_cast<uint16_t>(out.size());
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
    return offset;
}

std::vector<uint8_t> write_cmf(const Score& score, const Compiler& compiler, uint32_t length) {
    std::vector<uint8_t> out(CMF_HEADER_SIZE, 0);
    out[0] = 'C', out[1] = 'T', out[2] = 'M', out[3] = 'F';
    put16(out, 0x04, CMF_VERSION);
    put16(out, 0x0A, score.ticks_per_quarter);
    put16(out, 0x0C, (ticks_per_interrupt(score) * PIT_INPUT_HZ + SHOW_TIMER_DIVISOR / 2) / SHOW_TIMER_DIVISOR);
    for (int ch = 0; ch < 16; ++ch) out[0x14 + ch] = compiler.channels[ch].used;
    put16(out, 0x24, static_cast<uint32_t>(score.instruments.size()));
    put16(out, 0x26, score.tempo);
    put16(out, 0x0E, put_text(out, score.title));
    put16(out, 0x10, put_text(out, score.composer));
    put16(out, 0x12, put_text(out, score.remarks));
    put16(out, 0x06, static_cast<uint32_t>(out.size()));
    for (const auto& instrument : score.instruments) out.insert(out.end(), instrument.bytes, instrument.bytes + 16);
    put16(out, 0x08, static_cast<uint32_t>(out.size()));

    std::vector<Event> events;
    for (const auto& c : compiler.channels) events.insert(events.end(), c.events.begin(), c.events.end());
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        if (a.tick != b.tick) return a.tick < b.tick;
        if (a.order != b.order) return a.order < b.order;
        return (a.status & 0x0F) < (b.status & 0x0F);
    });
    uint32_t now = 0;
    uint8_t running = 0;
    for (const Event& e : events) {
        put_delta(out, e.tick - now);
        now = e.tick;
        if (e.status != running) out.push_back(e.status);
        running = e.status;
        out.insert(out.end(), e.data.begin(), e.data.end());
    }
    // The song ends with a meta event: the player loops from its status byte.
    put_delta(out, length - now);
    out.push_back(0xFF), out.push_back(0x2F), out.push_back(0x00);
    if (out.size() > 65536) fail("song", "longer than 65536 bytes");
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: score_compile SCORE.txt OUTPUT.cmf\n");
        return 2;
    }
    Score score = parse_score(argv[1]);
    Compiler compiler{score, argv[1], {}};
    for (const auto& [channel, tokens] : score.channel_lines) compiler.run_tokens(channel, tokens, 0, 0);
    uint32_t end = 0;
    for (int ch = 0; ch < 16; ++ch) {
        if (compiler.channels[ch].tied_note >= 0) fail(argv[1], "a tie at the end of channel " + std::to_string(ch));
        end = std::max(end, compiler.channels[ch].time);
    }
    uint32_t length = score.length ? score.length : end;
    if (end > length)
        fail(argv[1],
             "the music lasts " + std::to_string(end) + " ticks, longer than length " + std::to_string(length));
    std::vector<uint8_t> cmf = write_cmf(score, compiler, length);
    if (!tool_write_file(argv[2], cmf.data(), cmf.size())) {
        std::fprintf(stderr, "score_compile: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
