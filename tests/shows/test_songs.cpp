// The songs stored in the four shows, parsed as the sequencer reads them
// and held against the table of shipped songs.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "shows/show_data.h"

namespace {

struct ShippedSong {
    const char* program;
    const uint8_t* song;
    const uint32_t* size;
    uint16_t instruments;
    std::set<int> channels;
    uint16_t ticks_per_quarter, tempo;
    uint8_t rhythm;              // controller 0x67's value
    bool transpose_controllers;  // controllers 0x68 and 0x69 sent
    uint32_t length;             // song ticks to the closing meta event
};

const ShippedSong SHIPPED[] = {
    {"picshow1", picshow1_song, &picshow1_song_size, 11, {0, 1, 2, 3, 4, 5, 6, 7, 8}, 55, 105, 0, true, 18432},
    {"picshow2", picshow2_song, &picshow2_song_size, 2, {0, 1, 2, 3, 4, 5, 6, 8}, 48, 120, 0, false, 20838},
    {"cycleshow", cycleshow_song, &cycleshow_song_size, 9, {0, 1, 2, 3, 4, 5, 11}, 49, 118, 1, false, 3392},
    {"textshow", textshow_song, &textshow_song_size, 18, {0, 1, 2, 3, 4, 5, 6, 7, 8}, 80, 72, 0, true, 18575},
};

uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

std::string text_at(const uint8_t* song, uint32_t size, uint16_t offset) {
    std::string s;
    while (offset < size && song[offset]) s += static_cast<char>(song[offset++]);
    return s;
}

// What a walk through the music block finds.
struct SongEvents {
    std::set<int> note_channels;
    std::set<int> program_channels;
    int rhythm = -1;
    bool controller_68 = false, controller_69 = false;
    int highest_program = -1;
    uint32_t length = 0;
    uint32_t end_offset = 0;  // just past the closing 0xFF 0x2F 0x00
    // Note ons while the channel's previous note still sounds (a player that
    // does not key a voice off before each note would hold them over), and
    // melodic note ons between the player's timer interrupts.
    int notes_over_sounding = 0;
    int melodic_off_grid = 0;
};

constexpr uint32_t TICKS_PER_INTERRUPT = 3;
constexpr int MELODIC_CHANNELS = 9;

SongEvents walk(const uint8_t* song, uint32_t size) {
    SongEvents found;
    uint32_t pos = le16(song + 0x08);
    uint8_t status = 0;
    bool sounding[16] = {};
    auto delta = [&] {
        uint32_t value = 0;
        uint8_t b;
        do {
            b = song[pos++];
            value = (value << 7) | (b & 0x7F);
        } while (b & 0x80);
        return value;
    };
    while (pos < size) {
        found.length += delta();
        if (song[pos] & 0x80) status = song[pos++];
        int channel = status & 0x0F;
        switch (status >> 4) {
        case 0x8:
        case 0x9:
            if ((status >> 4) == 0x9 && song[pos + 1]) {
                found.note_channels.insert(channel);
                found.notes_over_sounding += sounding[channel];
                found.melodic_off_grid += channel < MELODIC_CHANNELS && found.length % TICKS_PER_INTERRUPT;
                sounding[channel] = true;
            } else {
                sounding[channel] = false;
            }
            pos += 2;
            break;
        case 0xB:
            if (song[pos] == 0x67) found.rhythm = song[pos + 1];
            found.controller_68 |= song[pos] == 0x68;
            found.controller_69 |= song[pos] == 0x69;
            pos += 2;
            break;
        case 0xC:
            found.program_channels.insert(channel);
            found.highest_program = std::max<int>(found.highest_program, song[pos]);
            pos += 1;
            break;
        default:
            EXPECT_EQ(status, 0xFF);
            EXPECT_EQ(song[pos], 0x2F);
            EXPECT_EQ(song[pos + 1], 0x00);
            found.end_offset = pos + 2;
            return found;
        }
    }
    ADD_FAILURE() << "no closing meta event";
    return found;
}

TEST(ShippedSongs, MatchTheTableOfShippedSongs) {
    for (const ShippedSong& s : SHIPPED) {
        SCOPED_TRACE(s.program);
        const uint8_t* song = s.song;
        uint32_t size = *s.size;
        ASSERT_LE(size, 65536u);
        EXPECT_EQ(0, std::memcmp(song, "CTMF", 4));
        EXPECT_EQ(le16(song + 0x04), 0x0101);
        EXPECT_EQ(le16(song + 0x0A), s.ticks_per_quarter);
        EXPECT_EQ(le16(song + 0x26), s.tempo);
        uint16_t per_interrupt = static_cast<uint16_t>(le16(song + 0x0A) * le16(song + 0x26)) / 1500;
        EXPECT_EQ(per_interrupt, TICKS_PER_INTERRUPT);
        // Clock ticks per second: 3 song ticks at 1193182 / 32768 interrupts a second.
        EXPECT_EQ(le16(song + 0x0C), 109);
        EXPECT_EQ(le16(song + 0x24), s.instruments);
        EXPECT_EQ(le16(song + 0x08) - le16(song + 0x06), 16 * s.instruments);
        for (int field = 0x0E; field <= 0x12; field += 2) EXPECT_FALSE(text_at(song, size, le16(song + field)).empty());

        SongEvents found = walk(song, size);
        EXPECT_EQ(found.note_channels, s.channels);
        EXPECT_EQ(found.rhythm, s.rhythm);
        EXPECT_EQ(found.controller_68, s.transpose_controllers);
        EXPECT_EQ(found.controller_69, s.transpose_controllers);
        EXPECT_LT(found.highest_program, s.instruments);
        EXPECT_EQ(found.length, s.length);
        EXPECT_EQ(found.end_offset, size);  // the meta event closes the file
        EXPECT_EQ(found.notes_over_sounding, 0);
        EXPECT_EQ(found.melodic_off_grid, 0);
        for (int ch = 0; ch < 16; ++ch) EXPECT_EQ(song[0x14 + ch], s.channels.count(ch)) << "channel " << ch;
        // The first event carries its status byte, as the sequencer needs.
        uint32_t first = le16(song + 0x08);
        while (song[first] & 0x80) ++first;
        EXPECT_TRUE(song[first + 1] & 0x80);
    }
    // cycleshow's drum part: a program change and notes on channel 11.
    SongEvents cycle = walk(cycleshow_song, cycleshow_song_size);
    EXPECT_TRUE(cycle.program_channels.count(11));
    EXPECT_TRUE(cycle.note_channels.count(11));
}

}  // namespace
