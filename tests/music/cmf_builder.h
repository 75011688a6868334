// Builds CMF songs in memory: the header, an instrument block and a music
// block from a list of (delta time, event bytes).  For tests, benchmarks,
// fuzz seeds and song tools.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

using CmfRecord = std::array<uint8_t, 16>;

struct CmfEvent {
    uint32_t delta;              // song ticks since the previous event
    std::vector<uint8_t> bytes;  // status (or running-status data) and data bytes
};

struct CmfSong {
    uint16_t ticks_per_quarter = 55;
    uint16_t basic_tempo = 105;  // with 55: 3 song ticks per timer interrupt
    std::vector<CmfRecord> instruments;
    std::vector<CmfEvent> events;
    // The header's instrument count; by default the number of records.
    int instrument_count = -1;
};

constexpr uint16_t CMF_BUILDER_HEADER_SIZE = 0x28;

// A sine voice: the carrier at full level, instant attack, held while keyed,
// quick release; the modulator silenced, so it hardly bends the carrier.
inline CmfRecord cmf_sine_instrument() {
    return {0x01, 0x21, 0x3F, 0x00, 0xF0, 0xF0, 0xFF, 0x0A, 0x00, 0x00, 0x00, 0, 0, 0, 0, 0};
}

inline void cmf_put16(std::vector<uint8_t>& out, size_t at, uint16_t value) {
    out[at] = static_cast<uint8_t>(value);
    out[at + 1] = static_cast<uint8_t>(value >> 8);
}

inline void cmf_put_delta(std::vector<uint8_t>& out, uint32_t delta) {
    uint8_t groups[5];
    int n = 0;
    do {
        groups[n++] = static_cast<uint8_t>(delta & 0x7F);
        delta >>= 7;
    } while (delta);
    while (n > 1) out.push_back(static_cast<uint8_t>(groups[--n] | 0x80));
    out.push_back(groups[0]);
}

inline std::vector<uint8_t> cmf_build(const CmfSong& song) {
    std::vector<uint8_t> out(CMF_BUILDER_HEADER_SIZE, 0);
    out[0] = 'C';
    out[1] = 'T';
    out[2] = 'M';
    out[3] = 'F';
    cmf_put16(out, 0x04, 0x0101);
    size_t instruments_at = out.size();
    for (const CmfRecord& record : song.instruments) out.insert(out.end(), record.begin(), record.end());
    size_t music_at = out.size();
    for (const CmfEvent& event : song.events) {
        cmf_put_delta(out, event.delta);
        out.insert(out.end(), event.bytes.begin(), event.bytes.end());
    }
    cmf_put16(out, 0x06, static_cast<uint16_t>(instruments_at));
    cmf_put16(out, 0x08, static_cast<uint16_t>(music_at));
    cmf_put16(out, 0x0A, song.ticks_per_quarter);
    cmf_put16(out, 0x0C, song.ticks_per_quarter);
    uint16_t count =
        static_cast<uint16_t>(song.instrument_count >= 0 ? song.instrument_count : song.instruments.size());
    cmf_put16(out, 0x24, count);
    cmf_put16(out, 0x26, song.basic_tempo);
    return out;
}
