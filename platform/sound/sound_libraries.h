// The four sound libraries, opened with dlopen when a script asks for them:
// PortAudio (devices), libsndfile (sound files), mpg123 (MP3) and SoundTouch.
// Each is looked for under the path the caller gives first, then under its
// system name; a bare system name is searched only in the system's library
// folders, never in the working folder. A library that cannot be opened is
// left out, and what needs it raises an error naming it.
#pragma once

#include <portaudio.h>
#include <sndfile.h>
// mpg123.h wants ssize_t and off_t from the system headers first.
#include <sys/types.h>
#include <mpg123.h>

#include <array>
#include <mutex>
#include <string>

#include "platform/rtl/sysutils_exceptions.h"

VELKO_EXCEPTION(ESoundError, Exception)

// The functions of each library we call, looked up by name.
struct TPortAudioApi {
  decltype(&::Pa_Initialize) Initialize;
  decltype(&::Pa_Terminate) Terminate;
  decltype(&::Pa_GetErrorText) GetErrorText;
  decltype(&::Pa_GetDefaultInputDevice) GetDefaultInputDevice;
  decltype(&::Pa_GetDefaultOutputDevice) GetDefaultOutputDevice;
  decltype(&::Pa_GetDeviceInfo) GetDeviceInfo;
  decltype(&::Pa_OpenStream) OpenStream;
  decltype(&::Pa_StartStream) StartStream;
  decltype(&::Pa_StopStream) StopStream;
  decltype(&::Pa_CloseStream) CloseStream;
  decltype(&::Pa_ReadStream) ReadStream;
  decltype(&::Pa_WriteStream) WriteStream;
};
struct TSndFileApi {
  decltype(&::sf_open) Open;
  decltype(&::sf_close) Close;
  decltype(&::sf_readf_float) ReadFramesFloat;
  decltype(&::sf_writef_float) WriteFramesFloat;
  decltype(&::sf_strerror) StrError;
};
struct TMpg123Api {
  decltype(&::mpg123_init) Init;
  decltype(&::mpg123_exit) Exit;
  decltype(&::mpg123_param) Param;
  decltype(&::mpg123_new) New;
  decltype(&::mpg123_delete) Delete;
  decltype(&::mpg123_open) Open;
  decltype(&::mpg123_open_feed) OpenFeed;
  decltype(&::mpg123_feed) Feed;
  decltype(&::mpg123_read) Read;
  decltype(&::mpg123_getformat) GetFormat;
  decltype(&::mpg123_close) Close;
};

enum TSoundLibrary { slPortAudio, slSndFile, slMpg123, slSoundTouch };
constexpr int kSoundLibraryCount = 4;

// Where to look for each library, in TSoundLibrary order: the caller's path
// (empty: none), then the system name (empty: none).
struct TSoundLibraryPlace {
  std::string Path;
  std::string SystemName;
};
using TSoundLibraryPlaces = std::array<TSoundLibraryPlace, kSoundLibraryCount>;

// The system names of the four libraries.
const TSoundLibraryPlaces& SystemSoundLibraries();

// Results of LoadSoundLibraries.
constexpr int kSoundLoaded = 0;
constexpr int kSoundLoadFailed = -1;

// Opens the libraries not open yet and answers kSoundLoaded when all four are
// open afterwards, kSoundLoadFailed otherwise. Call on the GUI thread.
int LoadSoundLibraries(const TSoundLibraryPlaces& Places);
// Closes them all (the players must be gone).
void UnloadSoundLibraries();
bool SoundLibraryLoaded(TSoundLibrary Library);

// The functions of an open library; ESoundError when it is not open.
const TPortAudioApi& PortAudio();
const TSndFileApi& SndFile();
const TMpg123Api& Mpg123();
// PortAudio opens and closes streams one at a time.
std::mutex& PortAudioStreamLock();
