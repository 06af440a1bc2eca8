/*
 * Loads the sound libraries at run time with dlopen and hands out tables of their functions, so
 * the program can start without them. LoadSoundLibraries opens each library, binds its functions
 * and starts it where needed; PortAudio(), SndFile() and Mpg123() then return the tables or throw
 * ESoundError. All state sits in one static TOpenLibraries, where a non-null handle means the
 * library is ready to use.
 */
#include "platform/sound/sound_libraries.h"

#include <dlfcn.h>

#include <utility>

VELKO_CLASS_DEFINE(ESoundError, Exception, []() -> TObject* { return new ESoundError; })

namespace {

// Indexed by TSoundLibrary, as are the handles and the list in SystemSoundLibraries; the three
// must keep the same order.
const char* const kLibraryTitles[kSoundLibraryCount] = {"PortAudio", "libsndfile", "mpg123", "SoundTouch"};

struct TOpenLibraries {
  void* Handles[kSoundLibraryCount] = {};
  TPortAudioApi PortAudio{};
  TSndFileApi SndFile{};
  TMpg123Api Mpg123{};
};

TOpenLibraries& libraries() {
  static TOpenLibraries open;
  return open;
}

void* openFirst(const TSoundLibraryPlace& Place) {
  // The caller's path goes first. The system name is tried only when the path is empty or does not
  // open.
  for (const std::string* name : {&Place.Path, &Place.SystemName}) {
    // dlopen reads a name without "/" as a system library name; a path of the
    // caller's is always taken as a path. Closing a library leaves it mapped:
    // PortAudio's sound servers keep threads and statics that unloading
    // would pull from under them.
    if (name->empty()) continue;
    // RTLD_NOW makes a library with unresolved symbols fail here and not in the middle of a later
    // call.
    if (void* handle = ::dlopen(name->c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE)) return handle;
  }
  return nullptr;
}

// Looks up every function; false (nothing kept) when one is missing.
class TSymbols {
 public:
  explicit TSymbols(void* Handle) : handle_(Handle) {}
  template <class Fn>
  void operator()(Fn*& Target, const char* Name) {
    // A miss is remembered but does not stop the lookups, so after a failure the table can be
    // partly filled. Its handle then stays null, which keeps the accessors from returning it.
    Target = reinterpret_cast<Fn*>(::dlsym(handle_, Name));
    complete_ = complete_ && Target;
  }
  bool Complete() const { return complete_; }

 private:
  void* handle_;
  bool complete_ = true;
};

// Initialize is called only when all the functions were found. If it fails, the library counts as
// not loaded and Terminate is never called for it.
bool bindPortAudio(void* Handle, TPortAudioApi& Api) {
  TSymbols bind(Handle);
  bind(Api.Initialize, "Pa_Initialize");
  bind(Api.Terminate, "Pa_Terminate");
  bind(Api.GetErrorText, "Pa_GetErrorText");
  bind(Api.GetDefaultInputDevice, "Pa_GetDefaultInputDevice");
  bind(Api.GetDefaultOutputDevice, "Pa_GetDefaultOutputDevice");
  bind(Api.GetDeviceInfo, "Pa_GetDeviceInfo");
  bind(Api.OpenStream, "Pa_OpenStream");
  bind(Api.StartStream, "Pa_StartStream");
  bind(Api.StopStream, "Pa_StopStream");
  bind(Api.CloseStream, "Pa_CloseStream");
  bind(Api.ReadStream, "Pa_ReadStream");
  bind(Api.WriteStream, "Pa_WriteStream");
  // Devices are listed once, when the library starts.
  return bind.Complete() && Api.Initialize() == paNoError;
}

bool bindSndFile(void* Handle, TSndFileApi& Api) {
  TSymbols bind(Handle);
  bind(Api.Open, "sf_open");
  bind(Api.Close, "sf_close");
  bind(Api.ReadFramesFloat, "sf_readf_float");
  bind(Api.WriteFramesFloat, "sf_writef_float");
  bind(Api.StrError, "sf_strerror");
  return bind.Complete();
}

bool bindMpg123(void* Handle, TMpg123Api& Api) {
  TSymbols bind(Handle);
  bind(Api.Init, "mpg123_init");
  bind(Api.Exit, "mpg123_exit");
  // The header maps the call to its variant with plain integers.
  bind(Api.Param, "mpg123_param2");
  bind(Api.New, "mpg123_new");
  bind(Api.Delete, "mpg123_delete");
  bind(Api.Open, "mpg123_open");
  bind(Api.OpenFeed, "mpg123_open_feed");
  bind(Api.Feed, "mpg123_feed");
  bind(Api.Read, "mpg123_read");
  bind(Api.GetFormat, "mpg123_getformat");
  bind(Api.Close, "mpg123_close");
  return bind.Complete() && Api.Init() == MPG123_OK;
}

bool bindLibrary(int Library, void* Handle) {
  TOpenLibraries& open = libraries();
  switch (Library) {
    case slPortAudio: return bindPortAudio(Handle, open.PortAudio);
    case slSndFile: return bindSndFile(Handle, open.SndFile);
    case slMpg123: return bindMpg123(Handle, open.Mpg123);
    default:
      // Nothing of SoundTouch is called: playing keeps the sound's tempo and pitch.
      return true;
  }
}

void requireLoaded(TSoundLibrary Library) {
  if (!SoundLibraryLoaded(Library))
    throw ESoundError(std::string("The sound library ") + kLibraryTitles[Library] + " is not loaded");
}

}  // namespace

const TSoundLibraryPlaces& SystemSoundLibraries() {
  static const TSoundLibraryPlaces names = {
      {{"", "libportaudio.so.2"}, {"", "libsndfile.so.1"}, {"", "libmpg123.so.0"}, {"", "libSoundTouch.so.1"}}};
  return names;
}

// Can be called again: libraries already open are skipped and only the missing ones are retried.
// One missing library makes the result kSoundLoadFailed, but the others stay loaded and usable.
int LoadSoundLibraries(const TSoundLibraryPlaces& Places) {
  TOpenLibraries& open = libraries();
  bool all = true;
  for (int k = 0; k < kSoundLibraryCount; ++k) {
    if (open.Handles[k]) continue;
    void* handle = openFirst(Places[static_cast<std::size_t>(k)]);
    if (handle && !bindLibrary(k, handle)) {
      ::dlclose(handle);
      handle = nullptr;
    }
    open.Handles[k] = handle;
    all = all && handle;
  }
  return all ? kSoundLoaded : kSoundLoadFailed;
}

// Terminate and Exit must run while the handles and tables are still in place. Tables obtained
// earlier are the same static objects, so their pointers become null here; callers have to be done
// with them first.
void UnloadSoundLibraries() {
  TOpenLibraries& open = libraries();
  if (open.Handles[slPortAudio]) open.PortAudio.Terminate();
  if (open.Handles[slMpg123]) open.Mpg123.Exit();
  for (void*& handle : open.Handles) {
    if (handle) ::dlclose(handle);
    handle = nullptr;
  }
  open = TOpenLibraries{};
}

bool SoundLibraryLoaded(TSoundLibrary Library) { return libraries().Handles[Library] != nullptr; }

const TPortAudioApi& PortAudio() {
  requireLoaded(slPortAudio);
  return libraries().PortAudio;
}
const TSndFileApi& SndFile() {
  requireLoaded(slSndFile);
  return libraries().SndFile;
}
const TMpg123Api& Mpg123() {
  requireLoaded(slMpg123);
  return libraries().Mpg123;
}

// One mutex for the whole process, made on the first call. The functions here only hand it out and
// do not lock it themselves.
std::mutex& PortAudioStreamLock() {
  static std::mutex lock;
  return lock;
}
