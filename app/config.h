// vorn.cfg: the topics, their articles, the music and the sound effects.
//
// A record is two words and the rest of their line. Keys and names compare in any case.
#pragma once

#include "qzlib/base/text.h"

using field_t = Text<64>;

struct config_t {
    field_t key;  // "topic", a topic's key word, "!music" or "!sound"
    field_t name; // the topic's key word, the article's file, or which sound
    field_t text; // the title, or the sound's file
};

// In the file's order. Records that do not fit are not read.
inline std::array<config_t, 64> configs;
inline int n_configs = 0;

// Empty when the file names none.
inline field_t music_file, sfxfile_article, sfxfile_page, sfxfile_back;

// Replaces the table and runs ParseConfig. False when there is no file.
bool LoadConfig();

// Picks the four file names out of the table.
void ParseConfig();

// The text of the first record with this key and name, or an empty one.
void Get_Var(field_t* buf, std::string_view key, std::string_view name);
