/*
 * Binds script calls to a pack of sound players that are looked up by number. A play or record
 * call makes the player for its index, attaches the two notifications, adds its input and outputs,
 * and starts it last; the resume, pause and stop calls then find that player by the same index.
 * Script routines travel as references: UosNotification turns one into a callable that holds its
 * own helper, and the helper tests the routine again at the moment the player fires it.
 */
#include "bindings/libs/sound_importer.h"

#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>

#include "bindings/classlib/member_table.h"
#include "core/object_ref.h"
#include "core/routines.h"
#include "platform/sound/sound_pack.h"

VELKO_CLASS_DEFINE(TUosHelperProc, TObject, [] { return static_cast<TObject*>(new TUosHelperProc); })

void TUosHelperProc::Execute() {
  // The null test has to come first; the liveness test then covers a routine whose script went
  // away between the start of the player and its notification.
  if (Proc && LiveObjects::IsLive(Proc)) Proc->Call();
}

std::function<void()> UosNotification(const Variant& RoutineRef) {
  TObject* target = ResolveRef(RoutineRef);
  // A routine's address, or the number 0, reaches a Pointer parameter as the
  // expression that holds it.
  if (auto* holder = dynamic_cast<TIdentObject*>(target); holder && !dynamic_cast<TVpCustomProc*>(holder))
    target = ResolveRef(holder->Get());
  // An empty function stands for no routine, so the player's callback stays unset instead of
  // holding a helper with nothing to run.
  if (!target) return nullptr;
  // A reference to some other kind of object is refused here, while the player is being set up,
  // and not later inside a notification.
  auto* routine = dynamic_cast<TVpCustomProc*>(target);
  if (!routine) throw EInvalidCast("Invalid type cast: " + target->ClassName() + " is not a routine");
  auto helper = std::make_shared<TUosHelperProc>(routine);
  return [helper] { helper->Execute(); };
}

namespace {

std::string programFolder() {
  char path[PATH_MAX];
  // readlink writes no terminating zero, so the string is built from the returned length; a failed
  // call gives an empty folder.
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path);
  if (length <= 0) return {};
  return std::filesystem::path(std::string(path, static_cast<std::size_t>(length))).parent_path().string();
}

int uosLoadLib() {
  // The program's own copies first, then the system's.
  static const char* const kFileNames[kSoundLibraryCount] = {"LibPortaudio-32.dll", "LibSndFile-32.dll",
                                                             "LibMpg123-32.dll", "LibSoundTouch-32.dll"};
  const std::string folder = programFolder();
  // The system places supply the complete records; the loop replaces Path alone, so anything else
  // an entry carries stays as the system list has it.
  TSoundLibraryPlaces places = SystemSoundLibraries();
  for (std::size_t k = 0; k < places.size(); ++k) places[k].Path = folder + "/" + kFileNames[k];
  return LoadSoundLibraries(places);
}

void uosUnloadLib() { UnloadSoundPack(); }
int uosGetVersion() { return kSoundPackVersion; }

// Resume, pause and stop leave an index that names no player alone.
void uosRePlay(int PlayerIndex) {
  if (TSoundPlayer* player = FindSoundPlayer(PlayerIndex)) player->RePlay();
}
void uosStop(int PlayerIndex) {
  if (TSoundPlayer* player = FindSoundPlayer(PlayerIndex)) player->Stop();
}
void uosPause(int PlayerIndex) {
  if (TSoundPlayer* player = FindSoundPlayer(PlayerIndex)) player->Pause();
}

void setNotifications(TSoundPlayer& Player, const Variant& BeginProc, const Variant& EndProc) {
  Player.BeginProc = UosNotification(BeginProc);
  Player.EndProc = UosNotification(EndProc);
}

void play(int PlayerIndex, const std::string& SoundPath, const Variant& BeginProc, const Variant& EndProc) {
  TSoundPlayer& player = CreateSoundPlayer(PlayerIndex);
  player.AddIntoDevOut();
  // Set before Play, so that a notification for the start already finds its callback.
  setNotifications(player, BeginProc, EndProc);
  // Only these two prefixes, exactly so, name a stream; anything else is a file.
  if (SoundPath.starts_with("http:") || SoundPath.starts_with("ftp:")) player.AddFromURL(SoundPath);
  else player.AddFromFile(SoundPath);
  player.Play();
}

void record(int PlayerIndex, const std::string& FileName, bool ListMic, const Variant& BeginProc,
            const Variant& EndProc) {
  TSoundPlayer& player = CreateSoundPlayer(PlayerIndex);
  setNotifications(player, BeginProc, EndProc);
  player.AddIntoFile(FileName);
  if (ListMic) player.AddIntoDevOut();
  // Both volume calls need the input index returned here, so the device has to be added before
  // them.
  const int input = player.AddFromDevIn();
  player.AddDSPVolumeIn(input, 1.0, 1.0);
  player.SetDSPVolumeIn(input, 1.0, 1.0, true);
  player.Play();
}

// The short forms share play and record with the Ex forms and pass empty references for the two
// notifications.
Variant callPlay(TObject*, Variant& Params) {
  play(static_cast<int>(Params.at(0).toInt64()), Params.at(1).toString(), Variant(), Variant());
  return Variant();
}
Variant callPlayEx(TObject*, Variant& Params) {
  play(static_cast<int>(Params.at(0).toInt64()), Params.at(1).toString(), Params.at(2), Params.at(3));
  return Variant();
}
Variant callRecord(TObject*, Variant& Params) {
  record(static_cast<int>(Params.at(0).toInt64()), Params.at(1).toString(), Params.at(2).toBool(), Variant(),
         Variant());
  return Variant();
}
Variant callRecordEx(TObject*, Variant& Params) {
  record(static_cast<int>(Params.at(0).toInt64()), Params.at(1).toString(), Params.at(2).toBool(), Params.at(3),
         Params.at(4));
  return Variant();
}

// The position of a parameter in its declaration is the index the call functions read: in
// uos_RecordEx, BeginProc is Params.at(3) and EndProc is Params.at(4).
const TRoutineEntry kRoutines[] = {
    {"function uos_LoadLib: Integer", NativeRoutine<&uosLoadLib>},
    {"procedure uos_unloadlib", NativeRoutine<&uosUnloadLib>},
    {"procedure uos_RePlay(PlayerIndex: LongInt)", NativeRoutine<&uosRePlay>},
    {"procedure uos_Stop(PlayerIndex: LongInt)", NativeRoutine<&uosStop>},
    {"procedure uos_Pause(PlayerIndex: LongInt)", NativeRoutine<&uosPause>},
    {"function uos_GetVersion: Integer", NativeRoutine<&uosGetVersion>},
    {"procedure uos_Play(PlayerIndex: Integer; SonudPath: string)", callPlay},
    {"procedure uos_PlayEx(PlayerIndex: Integer; SoundPath: string; BeginProc, EndProc: Pointer)", callPlayEx},
    {"procedure uos_Record(PlayerIndex: Integer; FileName: string; ListMic: Boolean)", callRecord},
    {"procedure uos_RecordEx(PlayerIndex: Integer; FileName: string; ListMic: Boolean; BeginProc, EndProc: Pointer)",
     callRecordEx},
};

const TImportTables kTables{.Routines = kRoutines};

}  // namespace

VELKO_TABLE_IMPORTER_DEFINE(TvpUOSImport, kTables)
