// Where a player's sound comes from and where it goes. Every stream carries
// interleaved float samples. Constructors run on the caller's thread and raise
// there (a file that cannot be opened); Start, Read, Write and Finish run on
// the player's thread.
#pragma once

#include <atomic>
#include <memory>
#include <string>

struct TSoundFormat {
  int SampleRate = 44100;
  int Channels = 2;
};

class TSoundInput {
 public:
  virtual ~TSoundInput() = default;
  // The player's stop request, watched by an input that may wait long (a stream).
  void WatchStop(const std::atomic<bool>* Stopped) { stopped_ = Stopped; }
  // Gets ready to read; answers the format Read gives.
  virtual TSoundFormat Start() = 0;
  // Fills Buffer with up to Frames frames and answers how many it gave: 0 when
  // none are there yet or the input has ended (then Ended is true).
  virtual long Read(float* Buffer, long Frames) = 0;
  virtual bool Ended() const = 0;
  virtual void Finish() {}

 protected:
  bool StopRequested() const { return stopped_ && *stopped_; }

 private:
  const std::atomic<bool>* stopped_ = nullptr;
};

class TSoundOutput {
 public:
  virtual ~TSoundOutput() = default;
  virtual void Start(const TSoundFormat& Format) = 0;
  virtual void Write(const float* Buffer, long Frames) = 0;
  // Lets what was written play out, or completes the file.
  virtual void Finish() = 0;
};

// A sound file: MP3 (by its extension) through mpg123, anything else through libsndfile.
std::unique_ptr<TSoundInput> NewFileInput(const std::string& Path);
// An MP3 stream fetched from an http or ftp URL.
std::unique_ptr<TSoundInput> NewUrlInput(const std::string& Url);
// The default input device.
std::unique_ptr<TSoundInput> NewDeviceInput();
// The default output device.
std::unique_ptr<TSoundOutput> NewDeviceOutput();
// A WAV file of 16-bit samples.
std::unique_ptr<TSoundOutput> NewFileOutput(const std::string& FileName);
