/*
 * Reads the records into one table, from which Get_Var looks up texts by key and name. LoadConfig
 * must fill the table before ParseConfig can pick the file names.
 */
#include "app/config.h"

#include "qzlib/base/packfile.h"

namespace {

// Without its leading blanks; the line's end is taken too.
field_t ReadRestOfLine(pFILE* f) {
    const auto next = [f] { return pfeof(f) ? EOF : pfgetc(f); };
    int c = next();
    while (c == ' ' || c == '\t')
        c = next();

    field_t text;
    // Characters beyond the capacity are read but dropped, so an overlong text does not spill into
    // the next record.
    for (size_t length = 0; c != EOF && c != '\r' && c != '\n'; c = next())
        if (length < field_t::kCapacity) text.chars[length++] = static_cast<char>(c);
    return text;
}

} // namespace

bool LoadConfig() {
    const File file("vorn.cfg");
    if (!file) return false;

    configs = {};
    // Braces evaluate from left to right, so key, name and text are read in the line's order.
    for (n_configs = 0; n_configs < std::ssize(configs) && !pfeof(file); ++n_configs)
        configs[n_configs] = {pfword(file).view(), pfword(file).view(), ReadRestOfLine(file)};
    ParseConfig();
    return true;
}

void ParseConfig() {
    Get_Var(&music_file, "!music", "main");
    Get_Var(&sfxfile_article, "!sound", "article");
    Get_Var(&sfxfile_page, "!sound", "page");
    Get_Var(&sfxfile_back, "!sound", "back");
}

void Get_Var(field_t* buf, std::string_view key, std::string_view name) {
    // Only the first n_configs entries were read; those after them are blank.
    const std::span records = std::span(configs).first(n_configs);
    const auto found = std::ranges::find_if(records, [=](const config_t& record) {
        return EqualsNoCase(record.key, key) && EqualsNoCase(record.name, name);
    });
    *buf = found == records.end() ? field_t() : found->text;
}
