// A player: inputs mixed (each through its volume stage) into every output,
// on a thread of its own from Play until the inputs end or Stop. The begin and
// end notifications are queued to the main thread, never run by the player's
// thread, each at most once.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/sound/sound_streams.h"

class TSoundPlayer {
 public:
  TSoundPlayer() = default;
  // Stops a running player and waits for its thread.
  ~TSoundPlayer();
  TSoundPlayer(const TSoundPlayer&) = delete;
  TSoundPlayer& operator=(const TSoundPlayer&) = delete;

  // Each Add answers the index of the input or output it added.
  int AddIntoDevOut();
  int AddIntoFile(const std::string& FileName);
  int AddFromFile(const std::string& Path);
  int AddFromURL(const std::string& Url);
  int AddFromDevIn();
  // The volume stage of an input: Left applies to the first channel, Right to
  // the others; it changes the sound only while enabled.
  void AddDSPVolumeIn(int InputIndex, double Left, double Right);
  void SetDSPVolumeIn(int InputIndex, double Left, double Right, bool Enable);

  std::function<void()> BeginProc;
  std::function<void()> EndProc;

  // Starts the thread (once).
  void Play();
  void Pause();
  void RePlay();
  void Stop();
  // Waits until the thread has ended (at once when it never started).
  void WaitForEnd();
  // Why the last run ended early, empty when it did not.
  std::string LastError() const;

 private:
  struct TInput {
    std::unique_ptr<TSoundInput> Stream;
    bool HasVolume = false;
    bool VolumeEnabled = false;
    double Left = 1.0;
    double Right = 1.0;
  };
  TInput& input(int Index);
  void run();
  void playThrough();
  // Blocks while paused; false once stopped.
  bool waitWhilePaused();
  // Mixes one block from every input into mix_; answers the frames mixed.
  long mixBlock(const TSoundFormat& Format);

  std::vector<TInput> inputs_;
  std::vector<std::unique_ptr<TSoundOutput>> outputs_;
  std::vector<float> mix_;
  std::vector<float> block_;
  std::thread thread_;
  bool started_ = false;
  std::atomic<bool> stopped_ = false;
  mutable std::mutex lock_;
  std::condition_variable resumed_;
  bool paused_ = false;
  std::string lastError_;
};
