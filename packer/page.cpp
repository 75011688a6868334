// "/html": the show as one web page instead of a program.  The page is the
// web face's viewer (built with emscripten and carried inside KELVOR as
// `web_face_page`) with the show's name, its pictures' names and keys
// filled in, and the program's own container (the pictures, their records
// and the trailer, without the Linux program in front) as base64 in one
// element, which the page hands to the viewer as its own file.
#include <algorithm>
#include <cstring>
#include <string>

#include "packer/pack.h"
#include "pc/pc.h"

// The viewer page, made at build time; empty when KELVOR was built without
// emscripten.
extern const uint8_t web_face_page[];
extern const uint32_t web_face_page_size;

uint16_t pack_html = 0;

namespace {

constexpr char PAGE_MARK[] = "%%";
constexpr char PAGE_CONTAINER[] = "CONTAINER";
// The first line a page KELVOR wrote begins with, and what the probe looks for.
constexpr char PAGE_SIGNATURE[] = "<!DOCTYPE html>\n<!-- KELVOR page:";
constexpr char BASE64_DIGITS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

struct PageWriter {
    FILE* file = nullptr;
    size_t template_at = 0;  // how far the template has been written
    uint8_t carry[3] = {};   // bytes waiting for the rest of a base64 group
    int carried = 0;
    int64_t written = 0;
    bool failed = false;
};

PageWriter page;

void page_put(const void* bytes, size_t count) {
    if (page.failed) return;
    if (std::fwrite(bytes, 1, count, page.file) != count) page.failed = true;
    page.written += static_cast<int64_t>(count);
}

void page_put_text(const char* text) { page_put(text, std::strlen(text)); }

// Text as HTML writes it: the characters that mean markup escaped.
void page_put_escaped(const char* text) {
    for (const char* c = text; *c; ++c) {
        switch (*c) {
        case '&': page_put_text("&amp;"); break;
        case '<': page_put_text("&lt;"); break;
        case '>': page_put_text("&gt;"); break;
        case '"': page_put_text("&quot;"); break;
        default: page_put(c, 1);
        }
    }
}

// The show's name: the output's file name without folders or extension.
void page_put_title() {
    char title[OUTPUT_NAME_SIZE];
    std::snprintf(title, sizeof title, "%s", pack_last_component(output_name));
    char* dot = std::strrchr(title, '.');
    if (dot && dot != title) *dot = 0;
    page_put_escaped(title);
}

// The pictures in the order of the list, as the packager holds them.
void page_put_names() {
    for (int16_t i = 0; i < trailer.count; ++i) {
        page_put_text("<li>");
        page_put_escaped(pack_last_component(directory[i].name));
        page_put_text("</li>");
    }
}

void page_put_keys() {
    char line[PACK_MESSAGE_SIZE];
    const char* next = trailer.count > 1 ? "A key shows the next picture" : "A key ends the show";
    if (trailer.count <= 1 || trailer.stop_key == ASCII_ESC)
        std::snprintf(line, sizeof line, "%s%s.", next, trailer.count > 1 ? "; Esc ends the show" : "");
    else std::snprintf(line, sizeof line, "%s; the key of code %u ends the show.", next, trailer.stop_key);
    page_put_escaped(line);
}

// Writes the template from where it stands up to the next field, fills
// that field, and stops after it or at the container's field.  False at
// the template's end.
bool page_put_until_field(bool& at_container) {
    const char* text = reinterpret_cast<const char*>(web_face_page);
    const char* end = text + web_face_page_size;
    const char* from = text + page.template_at;
    const char* mark = std::search(from, end, PAGE_MARK, PAGE_MARK + 2);
    page_put(from, static_cast<size_t>(mark - from));
    if (mark == end) {
        page.template_at = web_face_page_size;
        return false;
    }
    const char* field = mark + 2;
    const char* field_end = std::search(field, end, PAGE_MARK, PAGE_MARK + 2);
    std::string name(field, field_end);
    page.template_at = static_cast<size_t>(field_end + 2 - text);
    at_container = name == PAGE_CONTAINER;
    if (name == "TITLE") page_put_title();
    else if (name == "PROGRAM") page_put_escaped(pack_last_component(output_name));
    else if (name == "NAMES") page_put_names();
    else if (name == "KEYS") page_put_keys();
    else if (at_container) page_put_text("<script type=\"application/octet-stream\" id=\"kelvor-container\">");
    return true;
}

void page_flush_carry() {
    if (!page.carried) return;
    uint8_t* b = page.carry;
    char group[4] = {BASE64_DIGITS[b[0] >> 2], BASE64_DIGITS[((b[0] & 3) << 4) | (b[1] >> 4)],
                     page.carried > 1 ? BASE64_DIGITS[((b[1] & 15) << 2) | (b[2] >> 6)] : '=',
                     page.carried > 2 ? BASE64_DIGITS[b[2] & 63] : '='};
    page_put(group, sizeof group);
    page.carried = 0;
    std::memset(page.carry, 0, sizeof page.carry);
}

}  // namespace

bool page_face_built() { return web_face_page_size > 0; }

bool page_begin(FILE* file) {
    page = PageWriter{};
    page.file = file;
    bool at_container = false;
    while (!at_container && page_put_until_field(at_container)) {
    }
    return !page.failed;
}

bool page_write_data(const void* bytes, size_t count) {
    const uint8_t* in = static_cast<const uint8_t*>(bytes);
    for (size_t i = 0; i < count; ++i) {
        page.carry[page.carried++] = in[i];
        if (page.carried == 3) page_flush_carry();
    }
    return !page.failed;
}

bool page_end() {
    page_flush_carry();
    page_put_text("</script>");
    bool at_container = false;
    while (page_put_until_field(at_container)) {
    }
    return !page.failed;
}

int64_t page_length() { return page.written; }

bool page_is_ours(FILE* file) {
    char head[sizeof PAGE_SIGNATURE - 1];
    return dos_seek(file, 0) == 0 && std::fread(head, 1, sizeof head, file) == sizeof head &&
           std::memcmp(head, PAGE_SIGNATURE, sizeof head) == 0;
}
