// The players by the index a script gives them, and the libraries they need.
// Used on the main thread only.
#pragma once

#include "platform/sound/sound_libraries.h"
#include "platform/sound/sound_player.h"

// Player indexes run from 0 to kMaxSoundPlayers - 1.
constexpr int kMaxSoundPlayers = 1024;
constexpr int kSoundPackVersion = 100;

// A fresh player at Index; one already there is stopped and freed first.
// ESoundError when Index is out of range.
TSoundPlayer& CreateSoundPlayer(int Index);
// The player at Index, nullptr when there is none.
TSoundPlayer* FindSoundPlayer(int Index);
// Stops and frees every player, then closes the libraries.
void UnloadSoundPack();
