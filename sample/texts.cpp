/*
 * Turns each entry of a folder into a Member: its UTF-8 text is decoded to Latin-1, then its line
 * ends are rewritten, with joining rules that files ending in .cfg are spared.
 */
#include "sample/texts.h"

#include <set>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// In UTF-8 the upper half of Latin-1 is 1100001x 10xxxxxx.
std::string ReadAsLatin1(const fs::path& path) {
    const Blob utf8 = ReadBlob(path);
    std::string text;
    for (size_t i = 0; i < utf8.size(); ++i) {
        // For C3 A9 the shift gives 30C0, the low six bits make it 30E9, and the cast keeps E9.
        const uint8_t lead = utf8[i];
        if (lead < 0x80)
            text += static_cast<char>(lead);
        else if ((lead & 0xFE) == 0xC2 && ++i < utf8.size())
            text += static_cast<char>(lead << 6 | (utf8[i] & 0x3F));
        else
            throw std::runtime_error(path.string() + ": not Latin-1 at byte " + std::to_string(i));
    }
    return text;
}

Blob Convert(const fs::path& path) {
    const bool article = path.extension() != ".cfg";
    std::istringstream lines(ReadAsLatin1(path));
    std::string text;
    // getline drops the LF, so a last line without one still gains CR LF.
    for (std::string line; std::getline(lines, line);) {
        if (article && line.ends_with('\\'))
            line.pop_back();
        else if (!(article && line.ends_with('>')))
            line += "\r\n";
        text += line;
    }
    return Blob(text);
}

} // namespace

std::vector<Member> Texts(const fs::path& folder) {
    // A directory is listed in no set order; the set sorts it.
    const std::set<fs::path> paths(fs::directory_iterator(folder), {});
    std::vector<Member> members;
    for (const fs::path& path : paths)
        members.push_back({path.filename(), Convert(path), true});
    return members;
}
