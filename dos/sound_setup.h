// The text-mode screen on which the reader chooses the sound device.
#pragma once

// Starts from what was detected, and stores the choice in `sound_settings`. False for Esc.
bool SoundSetupScreen();
