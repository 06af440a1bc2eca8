/*
 * Keeps the players in a map by script index, so that creating one at a used index replaces it and
 * unloading drops them all.
 */
#include "platform/sound/sound_pack.h"

#include <map>
#include <memory>
#include <string>

namespace {

std::map<int, std::unique_ptr<TSoundPlayer>>& players() {
  static std::map<int, std::unique_ptr<TSoundPlayer>> byIndex;
  return byIndex;
}

}  // namespace

TSoundPlayer& CreateSoundPlayer(int Index) {
  if (Index < 0 || Index >= kMaxSoundPlayers)
    throw ESoundError("Player index " + std::to_string(Index) + " is out of range (0.." +
                      std::to_string(kMaxSoundPlayers - 1) + ")");
  std::unique_ptr<TSoundPlayer>& slot = players()[Index];
  slot.reset();
  slot = std::make_unique<TSoundPlayer>();
  return *slot;
}

TSoundPlayer* FindSoundPlayer(int Index) {
  const auto found = players().find(Index);
  return found == players().end() ? nullptr : found->second.get();
}

void UnloadSoundPack() {
  // Players go first: destroying one joins its thread and closes streams through the libraries the
  // next line closes.
  players().clear();
  UnloadSoundLibraries();
}
