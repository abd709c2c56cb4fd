/*
 * Opens names through loose folders and then an archive, and checks which file answers, which
 * names are refused and how reading, seeking and scanning behave on what opens. Most tests build
 * an archive in memory, set it as the current one and put loose files beside it in a scratch
 * folder. Where a loose file and a member may differ, the same calls run on both. The last test
 * turns to the block list and its reports.
 */
#include "qzlib/base/packfile.h"

#include "tests/support/support.h"

using testing::ElementsAre;

namespace {

using PackFile = InScratchFolder;

// A file that opens but is empty gives "", so it can be told from one that does not open.
std::string TextOf(const char* name, const char* mode = "rb") {
    File file(name, mode);
    const Bytes bytes = file.Contents();
    return file ? std::string(bytes.begin(), bytes.end()) : "(none)";
}

TEST_F(PackFile, LooseFoldersComeInOrderAndBeforeTheArchive) {
    UseArchive(EncodeArchive({{"A.TXT", Blob("member")}}));
    // The member is stored as A.TXT, so neither the name's case nor the mode's matters. Without
    // the b the archive is not asked.
    EXPECT_EQ(TextOf("a.txt", "RB"), "member");
    EXPECT_EQ(TextOf("a.txt", "r"), "(none)");
    // The folders run from the last searched to the first, so each new file hides the one before
    // it. At the end the plain folder wins over tex, lens, vtx and the archive.
    for (const std::string folder : {"vtx/", "lens/", "tex/", ""}) {
        WriteBlob(folder + "a.txt", Blob("in " + folder));
        EXPECT_EQ(TextOf("a.txt"), "in " + folder);
    }
    // A name with a folder of its own goes straight there, past the a.txt in the plain folder, and
    // a backslash parts it as a slash does.
    EXPECT_EQ(TextOf("lens\\a.txt"), "in lens/");
    EXPECT_EQ(TextOf(""), "(none)");
    EXPECT_EQ(TextOf(std::string(5000, 'a').c_str()), "(none)");
}

// Here they are plain files, which DOS and Windows would not read: none is found, loose or in the
// archive, nor written. Names that only look like them are files as any other.
TEST_F(PackFile, NamesOutsideTheFolderOrOfADeviceAreNotFound) {
    // Makes tex/sub/.. a path that the system itself could resolve, so that its refusal comes from
    // the name check.
    std::filesystem::create_directories("tex/sub");
    const std::string outside = std::filesystem::absolute("a.txt");
    const std::vector<std::string> refused = {
        "con.jpg",      "NUL.bmp",    "aux",     "Com1.wav",     "lpt9.x.y",       "com\xB9",
        "prn ",         "CON .txt",   "clock$",  "conin$.a",     "CONOUT$",        "tex/con",
        "tex\\nul.bmp", "con/a.txt",  "c:a.txt", "tex/../a.txt", "tex\\..\\a.txt", "tex/ ..",
        "tex/...",      "tex/sub/..", outside,   "/" + outside,  "\\" + outside};
    std::vector<Member> members;
    for (const std::string& name : refused) {
        // Every refused name is a member too, so "(none)" cannot come from the name simply being
        // absent. Those with two dots or a leading slash get no loose file, as they would lead to
        // a folder or to a path given from the root.
        members.push_back({name, Blob("member")});
        if (name.find("..") == name.npos && name.front() != '/') WriteBlob(name, Blob("loose"));
    }
    // The file that tex/../a.txt and the absolute path would reach if they were let through.
    WriteBlob("a.txt", Blob("loose"));
    UseArchive(EncodeArchive(members));
    for (const std::string& name : refused) {
        EXPECT_EQ(TextOf(name.c_str()), "(none)") << name;
        EXPECT_FALSE(File(name.c_str(), "w+b")) << name;
    }
    // Near misses: a number of two digits, a port without its digit, a device's name as the
    // extension only, and leading dots that do not climb.
    for (const char* taken : {"console.txt", "com10", "lpt", "nul_.bmp", "a.con", "tex/a.aux",
                              "..a", "./a.txt", "tex/comx"}) {
        WriteBlob(taken, Blob("ordinary"));
        EXPECT_EQ(TextOf(taken), "ordinary") << taken;
    }
}

// What a name opens may be a device by another name (DOS drops the blanks inside one, and its
// drivers have names of their own). Here, links to devices stand for them. Such a name is no loose
// file, in any folder, but the archive is asked for it. A folder is no file either, and the search
// goes on past it, as on DOS and Windows, which do not open one.
TEST_F(PackFile, ADeviceOrAFolderThatAnswersToANameIsNotAFile) {
    for (const char* folder : {"dir.bmp", "box.wav", "tex/box.wav"})
        std::filesystem::create_directories(folder);
    // /dev/zero has no end, so a reader that took it for a file would not come back.
    std::filesystem::create_symlink("/dev/zero", "page.wav");
    std::filesystem::create_symlink("/dev/null", "back.wav");
    std::filesystem::create_symlink("/dev/null", "tex/sky.bmp");
    WriteBlob("tex/page.wav", Blob("loose"));
    WriteBlob("tex/dir.bmp", Blob("loose"));
    UseArchive(EncodeArchive({{"back.wav", Blob("member")}, {"box.wav", Blob("member")}}));
    // The device at page.wav ends the loose search, so tex/page.wav is not reached, and with no
    // such member nothing opens. The folder dir.bmp is merely passed over, and tex/dir.bmp is
    // found. For box.wav both folders are passed and the member answers.
    for (const auto& [name, text] : {std::pair("page.wav", "(none)"),
                                     {"back.wav", "member"},
                                     {"sky.bmp", "(none)"},
                                     {"dir.bmp", "loose"},
                                     {"box.wav", "member"}})
        EXPECT_EQ(TextOf(name), text) << name;
    // /dev/null would take the bytes and lose them, so opening it for writing has to fail.
    EXPECT_FALSE(File("back.wav", "w+b"));
}

TEST_F(PackFile, MembersOfBothMethodsEndInAZero) {
    const std::string text(300, 'x');
    UseArchive(EncodeArchive({{"s", Blob(text)}, {"z", Blob(text), true}, {"empty", {}}}));
    for (const char* name : {"s", "z", "s"}) {
        const File file(name);
        ASSERT_TRUE(file);
        // Comparing as a C string works only if a zero follows the 300 bytes, for the stored
        // member as for the packed one.
        EXPECT_EQ(reinterpret_cast<const char*>(file->data), text);
    }
    const File empty("empty");
    EXPECT_EQ(pfeof(empty), 1);
    // At the end a character read gives 0 and not EOF, so callers have to ask pfeof.
    EXPECT_EQ(pfgetc(empty), 0);
}

TEST_F(PackFile, AMemberReadsAndSeeksWithinItself) {
    UseArchive(EncodeArchive({{"m", Blob("0123456789")}}));
    const File file("m");
    // Each seek starts where the one before ended, so the order of the rows matters. Positions are
    // held within 0 to 10: LONG_MAX from 7 stops at 10 without overflowing. An unknown whence
    // returns 0 and leaves the position at 7.
    const struct {
        long offset;
        int whence, result, position;
    } seeks[] = {{0, SEEK_END, 1, 10},        {-3, SEEK_CUR, 1, 7},       {2, 9, 0, 7},
                 {LONG_MAX, SEEK_CUR, 1, 10}, {LONG_MIN, SEEK_END, 1, 0}, {4, SEEK_SET, 1, 4}};
    for (const auto& seek : seeks) {
        EXPECT_EQ(pfseek(file, seek.offset, seek.whence), seek.result);
        EXPECT_EQ(pftell(file), seek.position);
    }
    char buffer[40] = {};
    // An item size of zero must give zero items, and not a division by zero.
    EXPECT_EQ(pfread(buffer, 0, 10, file), 0U);
    // From position 4 six bytes are left, which is one whole item of 4. The two odd bytes are
    // copied all the same, and the zeroed buffer ends the string.
    EXPECT_EQ(pfread(buffer, 4, 10, file), 1U);
    EXPECT_STREQ(buffer, "456789");
    EXPECT_EQ(pfeof(file), 1);
    EXPECT_EQ(pfwrite(buffer, 1, 1, file), 0U);
}

TEST_F(PackFile, WordsAreTakenWholeHoweverLong) {
    const Blob text("  one\t42 " + std::string(3000, 'w') + " last \r\n");
    UseArchive(EncodeArchive({{"member", text}}));
    WriteBlob("loose", text);
    for (const char* name : {"member", "loose"}) {
        const File file(name);
        char word[8];
        int number = 0;
        pfscanf(file, "%7s", word);
        EXPECT_STREQ(word, "one");
        // Two blanks and three letters: the tab behind the word is not taken.
        EXPECT_EQ(pftell(file), 5);
        pfscanf(file, "%d", &number);
        EXPECT_EQ(number, 42);
        // Only 1023 of the 3000 letters are kept, but the rest are passed over, or the next call
        // would return more of them instead of "last".
        EXPECT_EQ(pfword(file).view().size(), 1023U);
        EXPECT_EQ(pfword(file).view(), "last");
        EXPECT_TRUE(pfword(file).empty());
        EXPECT_TRUE(pfeof(file));
    }
}

TEST_F(PackFile, AMemberScansAsALooseFileButGivesUpAWholeWord) {
    using namespace std::string_literals;
    // `loose_rest` and `member_rest` are the words still to come, joined by bars. With "%3s" on
    // "onetwo x" the loose file goes on at "two", while the member has given up all of "onetwo"
    // and goes on at "x". The leading bar in "|cd|ef" is an empty first word, taken at the zero.
    const struct {
        std::string text;
        const char* format;
        std::string stored, loose_rest, member_rest;
    } cases[] = {
        {"  one two", "%s", "one", "two", "two"},
        {"  one two", "%c", " ", "one|two", "two"}, // a member gives up the word all the same
        {"onetwo x", "%3s", "one", "two|x", "x"},
        {"\1\1ab cd", "%s", "\1\1ab", "cd", "cd"}, // control bytes belong to the word
        {" \t\r\n ", "%s", "", "", ""},
        {"ab\0cd ef"s, "%s", "ab", "ef", "|cd|ef"}, // a member passes the zero by itself
    };
    for (const auto& test : cases) {
        UseArchive(EncodeArchive({{"member", Blob(test.text)}}));
        WriteBlob("loose", Blob(test.text));
        for (const std::string name : {"loose", "member"}) {
            const File file(name.c_str());
            // Zeroed because "%c" writes no end to the string and a text of blanks stores nothing.
            char stored[8] = {};
            pfscanf(file, test.format, stored);
            std::string rest;
            // The limit of eight ends the loop even if the end of the file were not reported.
            for (int words = 0; words < 8 && !pfeof(file); ++words)
                rest += (words > 0 ? "|" : "") + std::string(pfword(file).view());
            EXPECT_EQ(stored, test.stored) << name << ' ' << &test - cases;
            EXPECT_EQ(rest, name == "loose" ? test.loose_rest : test.member_rest)
                << name << ' ' << &test - cases;
        }
    }
}

TEST_F(PackFile, ADamagedArchiveOrMemberDoesNotOpen) {
    for (const bool compressed : {false, true}) {
        const Blob good = EncodeArchive({{"m", Blob(std::string(100, 'x')), compressed}});
        // The only directory entry is the last 80 bytes. The length of the bytes held in the
        // archive is at 8 for a packed member and at 12 for a stored one.
        const size_t entry = good.size() - 80;
        const size_t length = entry + (compressed ? 8 : 12);
        // Each lie is written alone into a fresh copy of the good archive. A directory said to
        // start at entry + 1, for example, would run one byte past the end.
        const std::pair<size_t, uint32_t> lies[] = {
            {8, -1},        {8, entry + 1},       {12, -1},
            {12, 2},        {12, INT_MAX},        {entry, -5},
            {entry, 1000},  {entry + 4, 1},       {length, -1},
            {length, 1000}, {entry + 12, INT_MAX}};
        for (const auto& [offset, value] : lies) {
            UseArchive(Blob(good).SetU32(offset, value));
            EXPECT_EQ(TextOf("m"), "(none)") << offset << " = " << value;
        }
        UseArchive(Blob(good.begin(), good.begin() + 12));
        EXPECT_EQ(TextOf("m"), "(none)");
    }
    // A name of 64 letters leaves no room for its closing zero. It must be found neither whole nor
    // cut to 63, and the entry after it must still open.
    UseArchive(EncodeArchive({{std::string(64, 'n'), Blob("a")}, {"next", Blob("b")}}));
    EXPECT_EQ(pffind(std::string(63, 'n').c_str()), -1);
    EXPECT_EQ(pffind(std::string(64, 'n').c_str()), -1);
    EXPECT_EQ(TextOf("next"), "b");
}

TEST(Stackheap, KnowsNoBlockToResizeOrRemove) {
    const Block<char> block(8);
    // The block is alive and yet the report counts no elements: what a Block owns is not on this
    // list and cannot be resized through it.
    EXPECT_EQ(StackheapRealloc(block.data(), 16), nullptr);
    EXPECT_EQ(DelEl(3), 0);
    EXPECT_THAT(
        TakeReports(),
        ElementsAre("Stackheap exception: [Element to realloc not found!]\nn_elements = 0",
                    "Stackheap exception: [out of range in DelEl (3 / 0)!]\nn_elements = 0"));
}

} // namespace
