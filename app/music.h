// The background music, and the effects that play over it on a channel of their own.
#pragma once

#include <cstdint>

#include "app/sound/player.h"
#include "qzlib/base/text.h"

struct sfx_t {
    int rate = 0;            // Hz
    uint8_t* data = nullptr; // unsigned 8-bit mono; null unless the file was good
    int length = 0;
    int handle = 0; // of the kit's copy
};

inline bool music_enabled = true;
inline bool sfx_enabled = true;

// From StartMusic to StopMusic, whether or not anything is heard.
inline bool module_playing;
inline module_t* music_module;

// The first channel after the module's.
inline int sfx_channel;

inline sfx_t sfx_article, sfx_page, sfx_back;

// Loads `music_file` and plays it from its start, unless it plays already or no music is wanted.
// False when it cannot be played, which the console is told.
bool StartMusic();

// Frees the module. Effects can still be played.
void StopMusic();

// Whichever of the two changes something.
void ToggleMusic();

// What is wrong with an effect's file, in a few words.
constexpr size_t kSfxProblemSize = 48;
using SfxProblem = Text<kSfxProblemSize>;

// Loads an effect from a WAV file of 8-bit mono PCM, and hands the kit a copy. What the effect held
// before is freed. False when the effect cannot be played; `problem`, if given, then says what is
// wrong with a file that was read and refused, and is left alone when the file is missing.
bool LoadSfx(sfx_t* sfx, const char* name, SfxProblem* problem = nullptr);
void FreeSfx(sfx_t* sfx);

// Cuts off whatever the channel plays. Does nothing for an effect that is not loaded.
void PlaySfx(const sfx_t* sfx, int channel);

// PlaySfx on `sfx_channel`, if effects are enabled.
void DoSfx(const sfx_t* sfx);
