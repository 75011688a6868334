// "/html": the show as one web page.  The page holds the written program's
// container (its pictures, records and trailer) as base64 and the show's
// name and pictures' names; an existing file that is no page is refused.
// How the page runs is tests/web's.
#include "packer_test.h"

namespace {

// The end of the opening tag around the base64 container; the decoded data begins right after it
// and runs to the next </script>.
constexpr char CONTAINER_OPEN[] = "id=\"kelvor-container\">";

// Each alphabet character adds six bits; once eight or more are pending, the top eight go out and
// are counted off. "TWE=": T (19) and W (22) give 12 bits, out goes 1238 >> 4 = 77, 'M', leaving
// 4; E (4) makes 10, out goes the low byte of 79236 >> 2, 97, 'a'; '=' is skipped, so "Ma".
Bytes base64_decode(const std::string& text) {
    const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    Bytes out;
    uint32_t bits = 0;
    int count = 0;
    for (char c : text) {
        size_t value = digits.find(c);
        if (value == std::string::npos) continue;  // '=' padding
        bits = (bits << 6) | static_cast<uint32_t>(value);
        // Fewer than eight bits left at the end are dropped.
        if ((count += 6) >= 8) out.push_back(static_cast<uint8_t>(bits >> (count -= 8)));
    }
    return out;
}

std::string read_text(const fs::path& path) {
    Bytes bytes = read_bytes(path);
    return std::string(bytes.begin(), bytes.end());
}

struct PageTest : PackerTest {
    void SetUp() override {
        write_bytes(folder / "a.gif", flat_gif(16, 16, 200, 0, 0));
        write_bytes(folder / "b.gif", pattern_gif(32, 20));
        // A probe build tells whether this KELVOR can write pages at all; if it says it was built
        // without emscripten, every test here is skipped.
        ProgramResult probe = kelvor({"a", "/html"});
        if (probe.err.find("built without emscripten") != std::string::npos)
            GTEST_SKIP() << "KELVOR was built without the web face";
        // The probe's output is cleared and the two pictures are written afresh.
        reset_folder();
        write_bytes(folder / "a.gif", flat_gif(16, 16, 200, 0, 0));
        write_bytes(folder / "b.gif", pattern_gif(32, 20));
    }
};

TEST_F(PageTest, ListBecomesOnePageHoldingTheProgramsContainer) {
    write_text(folder / "show.lst", "a /fade\nb /delay=3\n");
    // The page and the program are built from the same list and options, so the page's container
    // can be matched against the program's end.
    ProgramResult page_run = kelvor({"@show.lst", "/html", "/stopkey=32"});
    ASSERT_EQ(page_run.status, 0) << page_run.err;
    ProgramResult program_run = kelvor({"@show.lst", "/stopkey=32"});
    ASSERT_EQ(program_run.status, 0) << program_run.err;
    EXPECT_EQ(files(), (std::vector<std::string>{"SHOW.EXE", "SHOW.HTML", "a.gif", "b.gif", "show.lst"}));

    std::string page = read_text(folder / "SHOW.HTML");
    EXPECT_NE(page_run.out.find("Output: SHOW.HTML, length " + std::to_string(page.size()) + "\n"), std::string::npos);
    EXPECT_EQ(page.rfind("<!DOCTYPE html>\n<!-- KELVOR page:", 0), 0u);
    EXPECT_NE(page.find("<title>SHOW</title>"), std::string::npos);
    EXPECT_NE(page.find("<li>A.GIF</li><li>B.GIF</li>"), std::string::npos);
    EXPECT_NE(page.find("the key of code 32 ends the show"), std::string::npos);
    EXPECT_EQ(page.find("%%"), std::string::npos) << "a field left unfilled";
    // The page does not get the program's permissions.
    EXPECT_FALSE(fs::status(folder / "SHOW.HTML").permissions() == fs::status(folder / "SHOW.EXE").permissions());

    size_t start = page.find(CONTAINER_OPEN);
    ASSERT_NE(start, std::string::npos);
    start += sizeof CONTAINER_OPEN - 1;
    Bytes container = base64_decode(page.substr(start, page.find("</script>", start) - start));
    Bytes program = read_bytes(folder / "SHOW.EXE");
    // Checked first so the iterator taken back from the program's end stays inside it.
    ASSERT_LE(container.size(), program.size());
    EXPECT_TRUE(std::equal(container.begin(), container.end(), program.end() - static_cast<long>(container.size())));
    ContainerBytes read = read_container(container);
    ASSERT_EQ(read.records.size(), 2u);
    EXPECT_EQ(+read.trailer.stop_key, 32);
    // Records are read from the end, so index 1 is the first listed picture, A, whose /fade became
    // fade_in.
    EXPECT_STREQ(read.records[1].name, "A.GIF");
    EXPECT_EQ(+read.records[1].fade_in, 1);
}

TEST_F(PageTest, OnlyAPageKelvorWroteIsReplaced) {
    write_text(folder / "notes.html", "<p>mine</p>\n");
    // With /html the output name "notes" becomes NOTES.HTML; a file there that KELVOR did not
    // write is refused and left as it was.
    ProgramResult refused = kelvor({"a", "notes", "/html"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("Output file NOTES.HTML exists and is not a KELVOR page!"), std::string::npos);
    EXPECT_EQ(read_text(folder / "notes.html"), "<p>mine</p>\n");

    ASSERT_EQ(kelvor({"a", "/html"}).status, 0);
    // A.HTML, written by KELVOR just before, is replaced by B's page.
    ProgramResult again = kelvor({"b", "a", "/html"});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_NE(read_text(folder / "A.HTML").find("<li>B.GIF</li>"), std::string::npos);
}

// KELVOR built without emscripten carries no page: its footer says so.
TEST_F(PageTest, KelvorWithoutThePageRefusesInOneLineAndStillWritesPrograms) {
    // A packager with no page: its stub, then a footer zeroed but for its magic, then the last
    // PACKAGER_TAIL_LENGTH bytes of the real packager.
    Bytes packager = read_bytes(kelvor_path());
    const size_t program = packager_stub_size(packager);
    Bytes faceless(packager.begin(), packager.begin() + static_cast<long>(program));
    PageFooter footer{};
    std::memcpy(footer.magic, PAGE_FOOTER_MAGIC, sizeof PAGE_FOOTER_MAGIC);
    const auto* footer_bytes = reinterpret_cast<const uint8_t*>(&footer);
    faceless.insert(faceless.end(), footer_bytes, footer_bytes + sizeof footer);
    faceless.insert(faceless.end(), packager.end() - PACKAGER_TAIL_LENGTH, packager.end());
    write_bytes(folder / "FACELESS", faceless);
    fs::permissions(folder / "FACELESS", fs::perms::owner_all);

    ProgramResult refused = run((folder / "FACELESS").string(), {"a", "/html"});
    EXPECT_EQ(refused.status, 1);
    // The refusal is one line, without the banner, and no page is left.
    EXPECT_EQ(refused.err, "This KELVOR was built without emscripten, so it cannot write web pages (/html)\n");
    EXPECT_FALSE(fs::exists(folder / "A.HTML"));

    ProgramResult built = run((folder / "FACELESS").string(), {"a"});
    ASSERT_EQ(built.status, 0) << built.err;
    Bytes written = read_bytes(folder / "A.EXE");
    EXPECT_TRUE(std::equal(packager.begin(), packager.begin() + static_cast<long>(program), written.begin()));
    // Stub, picture, record and trailer only: nothing of the footer or tail reaches the program.
    EXPECT_EQ(written.size(), program + flat_gif(16, 16, 200, 0, 0).size() + RECORD_SIZE + TRAILER_SIZE);
}

}  // namespace
