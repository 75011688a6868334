// "/html": the show as one web page instead of a program.  The page is the
// web face's viewer (built with emscripten; KELVOR's file carries it after
// its program, see PageFooter) with the show's name, its pictures' names
// and keys filled in, and the program's own container (the pictures, their
// records and the trailer, without the Linux program in front) as base64
// in one element, which the page hands to the viewer as its own file.
#include <cerrno>
#include <cstring>

#include "packer/pack.h"
#include "pc/pc.h"

namespace {

// The first line a page KELVOR wrote begins with, and what the probe looks for.
constexpr char PAGE_SIGNATURE[] = "<!DOCTYPE html>\n<!-- KELVOR page:";
constexpr char BASE64_DIGITS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

struct PageWriter {
    FILE* file = nullptr;
    uint8_t* page = nullptr;  // the template, read from KELVOR's file
    size_t page_size = 0;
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

// The fields of the template, each written %%NAME%%.
enum class PageField { none, title, program, names, keys, container };

struct PageFieldName {
    PageField field;
    const char* text;
};

const PageFieldName PAGE_FIELDS[] = {
    {PageField::title, "%%TITLE%%"}, {PageField::program, "%%PROGRAM%%"},     {PageField::names, "%%NAMES%%"},
    {PageField::keys, "%%KEYS%%"},   {PageField::container, "%%CONTAINER%%"},
};

// The field that begins at `at`, if any, and its length.
PageField page_field_at(const char* at, const char* end, size_t& length) {
    for (const PageFieldName& name : PAGE_FIELDS) {
        length = std::strlen(name.text);
        if (static_cast<size_t>(end - at) >= length && std::memcmp(at, name.text, length) == 0) return name.field;
    }
    length = 0;
    return PageField::none;
}

void page_put_field(PageField field) {
    switch (field) {
    case PageField::title: page_put_title(); break;
    case PageField::program: page_put_escaped(pack_last_component(output_name)); break;
    case PageField::names: page_put_names(); break;
    case PageField::keys: page_put_keys(); break;
    case PageField::container:
        page_put_text("<script type=\"application/octet-stream\" id=\"kelvor-container\">");
        break;
    case PageField::none: break;
    }
}

// Writes the template from where it stands up to the next field and fills
// that field.  Returns the field; PageField::none at the template's end.
PageField page_put_until_field() {
    const char* text = reinterpret_cast<const char*>(page.page);
    const char* end = text + page.page_size;
    const char* from = text + page.template_at;
    for (const char* at = from; at < end; ++at) {
        size_t length = 0;
        PageField field = *at == '%' ? page_field_at(at, end, length) : PageField::none;
        if (field == PageField::none) continue;
        page_put(from, static_cast<size_t>(at - from));
        page_put_field(field);
        page.template_at = static_cast<size_t>(at + length - text);
        return field;
    }
    page_put(from, static_cast<size_t>(end - from));
    page.template_at = page.page_size;
    return PageField::none;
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

// The footer behind the page in KELVOR's own file; its length is 0 when
// there is none (a file without a footer: a program KELVOR wrote).
PageFooter page_footer() {
    PageFooter footer{};
    int64_t at = int64_t{self_length} - PACKAGER_TAIL_LENGTH - PAGE_FOOTER_SIZE;
    FILE* self = pack_track(dos_duplicate(self_file));
    bool read =
        self && at >= 0 && dos_seek(self, at) == 0 && std::fread(&footer, 1, sizeof footer, self) == sizeof footer;
    if (self) pack_fclose(self);
    if (!read || std::memcmp(footer.magic, PAGE_FOOTER_MAGIC, sizeof footer.magic) != 0 || footer.length < 0 ||
        footer.length > at)
        footer.length = 0;
    return footer;
}

// Reads the template from KELVOR's file into memory.
void page_load() {
    uint32_t size = static_cast<uint32_t>(page_footer().length);
    int64_t at = int64_t{self_length} - PACKAGER_TAIL_LENGTH - PAGE_FOOTER_SIZE - size;
    uint8_t* bytes = static_cast<uint8_t*>(dos_alloc(size));
    if (!bytes) pack_fatal_plain("Not enough memory for the web page");
    FILE* self = pack_track(dos_duplicate(self_file));
    errno = 0;
    if (!self || dos_seek(self, at) != 0 || std::fread(bytes, 1, size, self) != size) pack_read_error(self_path);
    pack_fclose(self);
    page.page = bytes;
    page.page_size = size;
}

}  // namespace

bool page_face_built() { return page_footer().length > 0; }

int64_t page_carried_length() {
    PageFooter footer = page_footer();
    bool carried = std::memcmp(footer.magic, PAGE_FOOTER_MAGIC, sizeof footer.magic) == 0;
    return carried ? footer.length + PAGE_FOOTER_SIZE : 0;
}

bool page_begin(FILE* file) {
    page = PageWriter{};
    page.file = file;
    page_load();
    for (PageField field = page_put_until_field(); field != PageField::none && field != PageField::container;
         field = page_put_until_field()) {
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
    while (page_put_until_field() != PageField::none) {
    }
    dos_free(page.page);
    page.page = nullptr;
    return !page.failed;
}

int64_t page_length() { return page.written; }

bool page_is_ours(FILE* file) {
    char head[sizeof PAGE_SIGNATURE - 1];
    return dos_seek(file, 0) == 0 && std::fread(head, 1, sizeof head, file) == sizeof head &&
           std::memcmp(head, PAGE_SIGNATURE, sizeof head) == 0;
}
