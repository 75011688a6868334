// Seeds for the KELVOR fuzz targets.
//
//   container_seeds tails FOLDER   container tails: pictures, records, trailer
//   container_seeds lists FOLDER   list files
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "packer/container.h"
#include "tools/gif_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Builds a one-frame GIF with a 16-colour table whose pixel i takes colour index i*7 mod 16, so
// neighbouring pixels differ; for example pixel 3 gets index 21 mod 16 = 5.
Bytes picture(uint16_t width, uint16_t height, bool interlaced) {
    GifWriterPicture gif;
    gif.width = width;
    gif.height = height;
    gif.global_table = gif_writer_colours(16, width);
    GifWriterImage image;
    image.width = width;
    image.height = height;
    image.interlaced = interlaced;
    for (int i = 0; i < width * height; ++i) image.pixels.push_back(static_cast<uint8_t>(i * 7 % 16));
    gif.images.push_back(image);
    return gif_writer_write(gif);
}

// One picture to pack, with the name, mode and autoscale value its directory record will carry.
struct Entry {
    Bytes bytes;
    const char* name;
    int16_t mode;
    uint16_t autoscale;
};

// Lays each picture's bytes down followed at once by its record, then ends with the trailer, which
// is the layout read_container walks backwards from the end.
Bytes tail(const std::vector<Entry>& entries, int16_t cycle, uint16_t stop_key) {
    Bytes out;
    for (const Entry& e : entries) {
        out.insert(out.end(), e.bytes.begin(), e.bytes.end());
        DirectoryRecord record{};
        // snprintf cuts a name longer than the record's name field and always leaves it
        // terminated.
        std::snprintf(record.name, sizeof record.name, "%s", e.name);
        record.length = static_cast<int32_t>(e.bytes.size());
        record.mode = e.mode;
        record.autoscale = e.autoscale;
        const auto* p = reinterpret_cast<const uint8_t*>(&record);
        out.insert(out.end(), p, p + RECORD_SIZE);
    }
    // The count is the number of entries given, narrowed to 16 bits.
    Trailer trailer{cycle, static_cast<int16_t>(entries.size()), stop_key, 0, {}};
    std::memcpy(trailer.magic, CONTAINER_MAGIC, sizeof CONTAINER_MAGIC);
    const auto* p = reinterpret_cast<const uint8_t*>(&trailer);
    out.insert(out.end(), p, p + TRAILER_SIZE);
    return out;
}

void write(const std::string& folder, const std::string& name, const Bytes& bytes) {
    std::ofstream(folder + "/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Writes four container tails into the folder: one automatic picture, three pictures with mixed
// modes and autoscale values, two pictures with cycle 3, and one picture under the built-in
// picture's name.
void write_tails(const std::string& folder) {
    Bytes small = picture(32, 20, false);
    Bytes laced = picture(40, 30, true);
    Bytes builtin = small;
    // Padding with zeros brings the small picture up to the exact built-in picture length.
    builtin.resize(BUILTIN_PICTURE_LENGTH, 0);
    write(folder, "one", tail({{small, "PIC.GIF", MODE_AUTOMATIC, 0}}, 0, 0));
    write(folder, "three",
          tail({{small, "A.GIF", 0, 0}, {laced, "B.GIF", MODE_AUTOMATIC, 1}, {small, "C.GIF", 3, 0}}, 1, 27));
    write(folder, "backwards", tail({{laced, "A.GIF", 5, 1}, {small, "B.GIF", 2, 0}}, 3, 27));
    write(folder, "packager", tail({{builtin, BUILTIN_PICTURE_NAME, 0, 0}}, 0, 0));
}

// Writes list-file seeds: mixed case, options on a line, blank and whitespace-only lines, CRLF
// endings, repeated names, several names on one line, and relative folder prefixes.
void write_lists(const std::string& folder) {
    const char* lists[] = {
        "p1\np2\n",
        "P3 /mode=2\n/autoscale p1.gif\n",
        "a.b\n\np2",
        "tiny\r\np1 /MODE=9 /autoscaled\r\n",
        "p1\np2\nP3\np1\np2\nP3\np1\n",
        "p1 /fadein\n",
        "   \n",
        "p1 p2 P3 p1 p2 P3 p1 p2 P3\n",
        "..\\p1\n.\\p2\n",
    };
    int n = 0;
    // The files are named list1, list2 and so on, in table order.
    for (const char* text : lists) write(folder, "list" + std::to_string(++n), Bytes(text, text + std::strlen(text)));
}

}  // namespace

// Any first argument other than "tails" writes the list seeds.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: container_seeds tails|lists FOLDER\n");
        return 1;
    }
    if (std::string(argv[1]) == "tails") write_tails(argv[2]);
    else write_lists(argv[2]);
    return 0;
}
