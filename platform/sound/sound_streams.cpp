/*
 * Reads sound from files, URLs and devices and writes it to devices and WAV files, as interleaved
 * float samples. Input files are opened in the constructors, while devices, transfers and the WAV
 * file wait for Start on the player's thread. Both MP3 inputs share one decoder wrapper: for a
 * file mpg123 reads by itself, for a URL the bytes arrive from libcurl during the player's own
 * Start and Read calls. Finish closes devices and the WAV file and may be called again or without
 * a Start.
 */
#include "platform/sound/sound_streams.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <filesystem>
#include <type_traits>

#include "platform/sound/sound_libraries.h"

namespace {

// The buffer size asked of PortAudio, equal to the player's block; blocking reads and writes may
// still use other counts.
constexpr unsigned long kDeviceBufferFrames = 1024;

[[noreturn]] void portAudioFailed(const char* What, PaError Code) {
  throw ESoundError(std::string(What) + ": " + PortAudio().GetErrorText(Code));
}

// A file read through libsndfile, open from construction to destruction. If the constructor
// raises, the destructor does not run, so Close is not called with a null file.
class TSndFileInput : public TSoundInput {
 public:
  explicit TSndFileInput(const std::string& Path) : api_(SndFile()) {
    file_ = api_.Open(Path.c_str(), SFM_READ, &info_);
    // With no file to ask, sf_strerror takes nullptr and tells why the last open failed.
    if (!file_) throw ESoundError("The sound file " + Path + " cannot be opened: " + api_.StrError(nullptr));
  }
  ~TSndFileInput() override { api_.Close(file_); }
  TSoundFormat Start() override { return {info_.samplerate, info_.channels}; }
  long Read(float* Buffer, long Frames) override {
    const sf_count_t got = api_.ReadFramesFloat(file_, Buffer, Frames);
    // A short read is not yet the end: when 300 of 1024 frames come, the next read gives 0 and
    // sets the flag.
    ended_ = got <= 0;
    return static_cast<long>(std::max<sf_count_t>(got, 0));
  }
  bool Ended() const override { return ended_; }

 private:
  const TSndFileApi& api_;
  SF_INFO info_{};
  SNDFILE* file_ = nullptr;
  bool ended_ = false;
};

// An mpg123 decoder giving float samples, fed from a file or by the caller.
class TMpg123Decoder {
 public:
  TMpg123Decoder() : api_(Mpg123()) {
    handle_ = api_.New(nullptr, nullptr);
    if (!handle_) throw ESoundError("The MP3 decoder cannot be created");
    // The output format has to be forced before the stream is opened, because the decoder settles
    // it with the first frame.
    api_.Param(handle_, MPG123_ADD_FLAGS, MPG123_FORCE_FLOAT | MPG123_QUIET, 0.0);
  }
  ~TMpg123Decoder() {
    api_.Close(handle_);
    api_.Delete(handle_);
  }
  const TMpg123Api& Api() const { return api_; }
  mpg123_handle* Handle() const { return handle_; }
  // The stream's format once the decoder has seen its first frame: false
  // while it needs more data.
  bool Format(TSoundFormat& Format) {
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    const int code = api_.GetFormat(handle_, &rate, &channels, &encoding);
    // Only a fed decoder is expected to wait here; the file input treats false as a failure to
    // open.
    if (code == MPG123_NEED_MORE) return false;
    if (code != MPG123_OK) throw ESoundError("The MP3 stream cannot be decoded");
    // Read counts its bytes in floats, so another encoding would give wrong frame counts.
    if (encoding != MPG123_ENC_FLOAT_32) throw ESoundError("The MP3 decoder gives no 32-bit float samples");
    Format = {static_cast<int>(rate), channels};
    // Read needs the channel count, so Format must have succeeded before the first Read.
    channels_ = channels;
    return true;
  }
  // Decodes up to Frames frames: the frames given; Ended set at the end of the
  // stream, NeedMore when a feeding decoder waits for data.
  long Read(float* Buffer, long Frames, bool& NeedMore) {
    std::size_t bytes = 0;
    // For 1024 stereo frames this asks for 1024 * 2 * 4 = 8192 bytes; if 4096 arrive, the result
    // is 4096 / 4 / 2 = 512 frames.
    const int code = api_.Read(handle_, Buffer, static_cast<std::size_t>(Frames * channels_) * sizeof(float), &bytes);
    NeedMore = code == MPG123_NEED_MORE;
    // A decoding error ends the input just as the regular end does, without raising. Samples may
    // come along with the last code, so the caller uses the result before it looks at Ended.
    ended_ = code != MPG123_OK && code != MPG123_NEW_FORMAT && !NeedMore;
    return static_cast<long>(bytes / sizeof(float) / static_cast<std::size_t>(channels_));
  }
  bool Ended() const { return ended_; }

 private:
  const TMpg123Api& api_;
  mpg123_handle* handle_ = nullptr;
  int channels_ = 1;
  bool ended_ = false;
};

// An MP3 file that mpg123 reads by itself. The format is fetched in the constructor, so a file
// without MP3 sound raises on the caller's thread; the decoder member is then destroyed as usual
// and frees its handle.
class TMp3FileInput : public TSoundInput {
 public:
  explicit TMp3FileInput(const std::string& Path) {
    if (decoder_.Api().Open(decoder_.Handle(), Path.c_str()) != MPG123_OK || !decoder_.Format(format_))
      throw ESoundError("The sound file " + Path + " cannot be opened");
  }
  TSoundFormat Start() override { return format_; }
  long Read(float* Buffer, long Frames) override {
    bool needMore = false;
    return decoder_.Read(Buffer, Frames, needMore);
  }
  bool Ended() const override { return decoder_.Ended(); }

 private:
  TMpg123Decoder decoder_;
  TSoundFormat format_;
};

// The libcurl functions a stream needs. libcurl is opened when the first stream
// starts: a program that plays no stream starts without it and the libraries
// it needs.
struct TCurlStreamApi {
  decltype(&::curl_easy_init) EasyInit;
  decltype(&::curl_easy_setopt) EasySetOpt;
  decltype(&::curl_easy_strerror) EasyStrError;
  decltype(&::curl_easy_cleanup) EasyCleanup;
  decltype(&::curl_multi_init) MultiInit;
  decltype(&::curl_multi_add_handle) MultiAddHandle;
  decltype(&::curl_multi_remove_handle) MultiRemoveHandle;
  decltype(&::curl_multi_perform) MultiPerform;
  decltype(&::curl_multi_poll) MultiPoll;
  decltype(&::curl_multi_info_read) MultiInfoRead;
  decltype(&::curl_multi_cleanup) MultiCleanup;
};

// The library is left open, since the function pointers taken from it are kept in a static and
// used until the program ends.
TCurlStreamApi loadCurl() {
  void* library = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
  if (!library) throw ESoundError(std::string("The library libcurl cannot be loaded: ") + ::dlerror());
  TCurlStreamApi api{};
  // The cast takes its type from the member passed in, so each pointer gets the exact signature
  // from the curl header. A missing function raises here by name instead of crashing at its first
  // call.
  auto bind = [library](auto& Function, const char* Name) {
    Function = reinterpret_cast<std::remove_reference_t<decltype(Function)>>(::dlsym(library, Name));
    if (!Function) throw ESoundError(std::string("The library libcurl has no function ") + Name);
  };
  bind(api.EasyInit, "curl_easy_init");
  bind(api.EasySetOpt, "curl_easy_setopt");
  bind(api.EasyStrError, "curl_easy_strerror");
  bind(api.EasyCleanup, "curl_easy_cleanup");
  bind(api.MultiInit, "curl_multi_init");
  bind(api.MultiAddHandle, "curl_multi_add_handle");
  bind(api.MultiRemoveHandle, "curl_multi_remove_handle");
  bind(api.MultiPerform, "curl_multi_perform");
  bind(api.MultiPoll, "curl_multi_poll");
  bind(api.MultiInfoRead, "curl_multi_info_read");
  bind(api.MultiCleanup, "curl_multi_cleanup");
  return api;
}

// Loaded once; a failed load is tried again by the next stream.
const TCurlStreamApi& curl() {
  // The language guards this initialisation, so two players starting streams at once load the
  // library once.
  static const TCurlStreamApi api = loadCurl();
  return api;
}

// Fetches the stream with libcurl as the player reads it, feeding the
// decoder; the player's thread drives the transfer, so nothing runs between reads.
class TUrlInput : public TSoundInput {
 public:
  explicit TUrlInput(const std::string& Url) : url_(Url) {
    // Feeding mode has to be on before the first Format or Feed.
    if (decoder_.Api().OpenFeed(decoder_.Handle()) != MPG123_OK) throw ESoundError("The MP3 decoder cannot be fed");
  }
  ~TUrlInput() override {
    // multi_ is set only in Start, so an input that was not started leaves libcurl unopened here.
    // The order is libcurl's rule: take the transfer off the multi handle, clean that up, then the
    // easy handle.
    if (multi_) {
      curl().MultiRemoveHandle(multi_, easy_);
      curl().MultiCleanup(multi_);
    }
    if (easy_) curl().EasyCleanup(easy_);
  }
  TSoundFormat Start() override {
    const TCurlStreamApi& api = curl();
    easy_ = api.EasyInit();
    multi_ = api.MultiInit();
    api.EasySetOpt(easy_, CURLOPT_URL, url_.c_str());
    api.EasySetOpt(easy_, CURLOPT_PROTOCOLS_STR, "http,https,ftp");
    // Redirects are followed, so they are held to the same schemes as the first address.
    api.EasySetOpt(easy_, CURLOPT_REDIR_PROTOCOLS_STR, "http,https,ftp");
    api.EasySetOpt(easy_, CURLOPT_FOLLOWLOCATION, 1L);
    // An HTTP status of 400 or above becomes a failed transfer, so the server's error page is not
    // fed to the decoder.
    api.EasySetOpt(easy_, CURLOPT_FAILONERROR, 1L);
    // Keeps libcurl from using signals, which do not suit a transfer on a thread of its own.
    api.EasySetOpt(easy_, CURLOPT_NOSIGNAL, 1L);
    // The buffer is a member because libcurl may write to it as long as the handle lives.
    api.EasySetOpt(easy_, CURLOPT_ERRORBUFFER, errorText_);
    api.EasySetOpt(easy_, CURLOPT_WRITEFUNCTION, &TUrlInput::received);
    api.EasySetOpt(easy_, CURLOPT_WRITEDATA, this);
    api.MultiAddHandle(multi_, easy_);
    TSoundFormat format;
    // The format is tried before done_ is looked at: a short stream that arrives whole in one
    // transfer is over at once, yet its first frame is still found.
    while (!decoder_.Format(format)) {
      // Stopped before the sound began: nothing to play.
      if (StopRequested()) {
        ended_ = true;
        // The format is still the default one, 44100 Hz stereo; ended_ keeps the mixer from
        // reading the decoder.
        return format;
      }
      // The transfer is over and no frame was found: either it succeeded with something other than
      // MP3, or it failed and the most exact text available is given.
      if (done_)
        throw ESoundError("The sound stream " + url_ + " cannot be read: " +
                          (result_ == CURLE_OK ? "it holds no MP3 sound"
                           : *errorText_       ? errorText_
                                               : api.EasyStrError(result_)));
      transfer();
    }
    return format;
  }
  long Read(float* Buffer, long Frames) override {
    bool needMore = false;
    const long got = decoder_.Read(Buffer, Frames, needMore);
    // The decoder has run dry. While the transfer goes on, more data is fetched for the next Read,
    // so this one may give 0 frames without being the end.
    if (needMore) {
      if (done_) ended_ = true;
      else transfer();
    }
    return got;
  }
  bool Ended() const override { return ended_ || decoder_.Ended(); }

 private:
  static std::size_t received(char* Data, std::size_t Size, std::size_t Count, void* Self) {
    auto* input = static_cast<TUrlInput*>(Self);
    input->decoder_.Api().Feed(input->decoder_.Handle(), reinterpret_cast<unsigned char*>(Data), Size * Count);
    // Any other count would make libcurl break off the transfer.
    return Size * Count;
  }
  // Moves the transfer on for a moment; what arrives is fed to the decoder.
  void transfer() {
    int running = 0;
    // Does not wait; received runs inside this call for the bytes that are there.
    curl().MultiPerform(multi_, &running);
    if (running > 0) {
      // Waits up to 100 ms for the network, so a stop request is noticed soon even when the server
      // is silent.
      curl().MultiPoll(multi_, nullptr, 0, 100, nullptr);
      return;
    }
    done_ = true;
    int left = 0;
    // The message belongs to libcurl and lasts only until the next call, so the result is copied
    // out.
    while (CURLMsg* message = curl().MultiInfoRead(multi_, &left))
      if (message->msg == CURLMSG_DONE) result_ = message->data.result;
  }

  std::string url_;
  TMpg123Decoder decoder_;
  CURL* easy_ = nullptr;
  CURLM* multi_ = nullptr;
  CURLcode result_ = CURLE_OK;
  // libcurl's own account of a failure (the HTTP status among it).
  char errorText_[CURL_ERROR_SIZE] = {};
  // done_ means the transfer is over, though the decoder may still hold sound; ended_ means there
  // is nothing left to play.
  bool done_ = false;
  bool ended_ = false;
};

// A blocking PortAudio stream on a default device, opened on the player's thread.
class TDeviceStream {
 public:
  ~TDeviceStream() { Close(); }
  void Open(bool Input, const TSoundFormat& Format) {
    const TPortAudioApi& api = PortAudio();
    // Held from the choice of the device to the start of the stream, and released when a failure
    // is thrown.
    std::lock_guard lock(PortAudioStreamLock());
    const PaDeviceIndex device = Input ? api.GetDefaultInputDevice() : api.GetDefaultOutputDevice();
    if (device == paNoDevice) throw ESoundError(Input ? "No sound input device" : "No sound output device");
    PaStreamParameters params{};
    params.device = device;
    params.channelCount = Format.Channels;
    params.sampleFormat = paFloat32;
    params.suggestedLatency = Input ? api.GetDeviceInfo(device)->defaultHighInputLatency
                                    : api.GetDeviceInfo(device)->defaultHighOutputLatency;
    // Passing no callback makes this a blocking stream, served by ReadStream and WriteStream. Only
    // one direction gets parameters.
    PaError code = api.OpenStream(&stream_, Input ? &params : nullptr, Input ? nullptr : &params, Format.SampleRate,
                                  kDeviceBufferFrames, paClipOff, nullptr, nullptr);
    if (code != paNoError) portAudioFailed("The sound device cannot be opened", code);
    code = api.StartStream(stream_);
    // stream_ stays set after a failed start, so the later Close still gives the stream back.
    if (code != paNoError) portAudioFailed("The sound device cannot be started", code);
  }
  void Close() {
    // Makes Close repeatable: Finish calls it, then the destructor calls it again.
    if (!stream_) return;
    const TPortAudioApi& api = PortAudio();
    std::lock_guard lock(PortAudioStreamLock());
    // Pa_StopStream lets the buffers already written play out, so the end of the sound is not cut
    // off.
    api.StopStream(stream_);
    api.CloseStream(stream_);
    stream_ = nullptr;
  }
  PaStream* Stream() const { return stream_; }

 private:
  PaStream* stream_ = nullptr;
};

class TDeviceInput : public TSoundInput {
 public:
  // Called only for its ESoundError: a missing library is reported when the input is added, not
  // later on the thread.
  TDeviceInput() { PortAudio(); }
  TSoundFormat Start() override {
    stream_.Open(true, format_);
    // The default format, 44100 Hz stereo; other inputs of the same player have to match it.
    return format_;
  }
  long Read(float* Buffer, long Frames) override {
    // An overflow loses some input and the recording goes on; any other
    // failure (the device is gone) ends it.
    const PaError code = PortAudio().ReadStream(stream_.Stream(), Buffer, static_cast<unsigned long>(Frames));
    if (code != paNoError && code != paInputOverflowed) portAudioFailed("The sound input failed", code);
    // A blocking read returns once all the frames are there, so the count is the one asked for.
    return Frames;
  }
  // A device has no end of its own, so a player with this input runs until Stop or a failure.
  bool Ended() const override { return false; }
  void Finish() override { stream_.Close(); }

 private:
  TSoundFormat format_;
  TDeviceStream stream_;
};

class TDeviceOutput : public TSoundOutput {
 public:
  TDeviceOutput() { PortAudio(); }
  void Start(const TSoundFormat& Format) override { stream_.Open(false, Format); }
  // Blocks while the device's buffer is full, which paces the player: it mixes only as fast as the
  // sound is heard. A player writing only to a file has no such brake.
  void Write(const float* Buffer, long Frames) override {
    // An underflow is a gap in the sound; any other failure ends the run.
    const PaError code = PortAudio().WriteStream(stream_.Stream(), Buffer, static_cast<unsigned long>(Frames));
    if (code != paNoError && code != paOutputUnderflowed) portAudioFailed("The sound output failed", code);
  }
  void Finish() override { stream_.Close(); }

 private:
  TDeviceStream stream_;
};

class TWavFileOutput : public TSoundOutput {
 public:
  // Keeps only the name. The file is created in Start, so a player that is not played leaves an
  // existing file as it is.
  explicit TWavFileOutput(const std::string& FileName) : api_(SndFile()), fileName_(FileName) {}
  ~TWavFileOutput() override { Finish(); }
  void Start(const TSoundFormat& Format) override {
    SF_INFO info{};
    info.samplerate = Format.SampleRate;
    info.channels = Format.Channels;
    // libsndfile turns the float samples into 16-bit ones while writing.
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    file_ = api_.Open(fileName_.c_str(), SFM_WRITE, &info);
    if (!file_) throw ESoundError("The sound file " + fileName_ + " cannot be written: " + api_.StrError(nullptr));
  }
  void Write(const float* Buffer, long Frames) override {
    if (file_) api_.WriteFramesFloat(file_, Buffer, Frames);
  }
  void Finish() override {
    // Closing brings the lengths in the WAV header up to date.
    if (file_) api_.Close(file_);
    file_ = nullptr;
  }

 private:
  const TSndFileApi& api_;
  std::string fileName_;
  SNDFILE* file_ = nullptr;
};

bool isMp3Name(const std::string& Path) {
  // "Song.MP3" gives ".mp3". A file called just ".mp3" has no extension by the rules of
  // std::filesystem and goes to libsndfile.
  std::string extension = std::filesystem::path(Path).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  return extension == ".mp3";
}

}  // namespace

std::unique_ptr<TSoundInput> NewFileInput(const std::string& Path) {
  std::error_code error;
  // With the error argument the test does not throw; a missing path and a folder both give false.
  if (!std::filesystem::is_regular_file(Path, error)) throw ESoundError("The sound file " + Path + " is not found");
  if (isMp3Name(Path)) return std::make_unique<TMp3FileInput>(Path);
  return std::make_unique<TSndFileInput>(Path);
}
std::unique_ptr<TSoundInput> NewUrlInput(const std::string& Url) { return std::make_unique<TUrlInput>(Url); }
std::unique_ptr<TSoundInput> NewDeviceInput() { return std::make_unique<TDeviceInput>(); }
std::unique_ptr<TSoundOutput> NewDeviceOutput() { return std::make_unique<TDeviceOutput>(); }
std::unique_ptr<TSoundOutput> NewFileOutput(const std::string& FileName) {
  return std::make_unique<TWavFileOutput>(FileName);
}
