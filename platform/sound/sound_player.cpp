/*
 * Runs one player: its thread starts the inputs and outputs, then mixes a block at a time and
 * writes it to every output until the inputs end or Stop is called. The caller's thread and the
 * player's thread share the volume fields, the pause flag and the last error under one lock, while
 * the stop flag is atomic. The lists of inputs and outputs are read without the lock, so the Add
 * calls belong before Play.
 */
#include "platform/sound/sound_player.h"

#include <algorithm>
#include <utility>

#include "platform/classes/thread.h"
#include "platform/sound/sound_libraries.h"

namespace {

constexpr long kBlockFrames = 1024;

// Hands a notification to the main thread; the queue owns it from then on.
void queueNotification(std::function<void()>& Proc) {
  if (!Proc) return;
  // The exchange leaves the member empty, so the same notification cannot be queued twice.
  TThread::Queue(nullptr, std::exchange(Proc, nullptr));
}

}  // namespace

TSoundPlayer::~TSoundPlayer() {
  // The thread uses the members, so it has to end before they are destroyed; destroying a joinable
  // std::thread would also terminate the program.
  Stop();
  WaitForEnd();
}

int TSoundPlayer::AddIntoDevOut() {
  outputs_.push_back(NewDeviceOutput());
  return static_cast<int>(outputs_.size()) - 1;
}
int TSoundPlayer::AddIntoFile(const std::string& FileName) {
  outputs_.push_back(NewFileOutput(FileName));
  return static_cast<int>(outputs_.size()) - 1;
}
int TSoundPlayer::AddFromFile(const std::string& Path) {
  inputs_.push_back({NewFileInput(Path)});
  return static_cast<int>(inputs_.size()) - 1;
}
int TSoundPlayer::AddFromURL(const std::string& Url) {
  inputs_.push_back({NewUrlInput(Url)});
  inputs_.back().Stream->WatchStop(&stopped_);
  return static_cast<int>(inputs_.size()) - 1;
}
int TSoundPlayer::AddFromDevIn() {
  inputs_.push_back({NewDeviceInput()});
  return static_cast<int>(inputs_.size()) - 1;
}

TSoundPlayer::TInput& TSoundPlayer::input(int Index) {
  if (Index < 0 || Index >= static_cast<int>(inputs_.size()))
    throw ESoundError("The player has no input " + std::to_string(Index));
  return inputs_[static_cast<std::size_t>(Index)];
}

void TSoundPlayer::AddDSPVolumeIn(int InputIndex, double Left, double Right) {
  TInput& in = input(InputIndex);
  std::lock_guard guard(lock_);
  in.HasVolume = true;
  in.Left = Left;
  in.Right = Right;
}

void TSoundPlayer::SetDSPVolumeIn(int InputIndex, double Left, double Right, bool Enable) {
  TInput& in = input(InputIndex);
  std::lock_guard guard(lock_);
  if (!in.HasVolume) throw ESoundError("The input " + std::to_string(InputIndex) + " has no volume stage");
  in.Left = Left;
  in.Right = Right;
  in.VolumeEnabled = Enable;
}

void TSoundPlayer::Play() {
  // started_ is not set back, so a player runs once and a second Play does nothing.
  if (started_) return;
  started_ = true;
  thread_ = std::thread([this] { run(); });
}

void TSoundPlayer::Pause() {
  std::lock_guard guard(lock_);
  paused_ = true;
}

void TSoundPlayer::RePlay() {
  {
    std::lock_guard guard(lock_);
    paused_ = false;
  }
  resumed_.notify_all();
}

void TSoundPlayer::Stop() {
  // Set before RePlay takes the lock: a paused thread either sees the flag when it tests its
  // condition or is already waiting when the wake-up comes.
  stopped_ = true;
  RePlay();
}

void TSoundPlayer::WaitForEnd() {
  // For a paused player this blocks until another thread calls RePlay or Stop.
  if (thread_.joinable()) thread_.join();
}

std::string TSoundPlayer::LastError() const {
  std::lock_guard guard(lock_);
  return lastError_;
}

void TSoundPlayer::run() {
  queueNotification(BeginProc);
  try {
    playThrough();
  } catch (const Exception& e) {
    std::lock_guard guard(lock_);
    lastError_ = e.Message;
  } catch (const std::exception& e) {
    // Nothing may leave the thread; the run ends as after any failure.
    std::lock_guard guard(lock_);
    lastError_ = e.what();
  }
  // Finish also runs after a failure, even for streams that were not started, so it must accept a
  // stream that is not open.
  for (TInput& in : inputs_) in.Stream->Finish();
  for (auto& out : outputs_) out->Finish();
  queueNotification(EndProc);
}

void TSoundPlayer::playThrough() {
  if (inputs_.empty()) return;
  // The first input sets the format every output gets.
  const TSoundFormat format = inputs_.front().Stream->Start();
  for (std::size_t k = 1; k < inputs_.size(); ++k) {
    // Inputs are mixed sample by sample, so they must agree.
    const TSoundFormat other = inputs_[k].Stream->Start();
    if (other.SampleRate != format.SampleRate || other.Channels != format.Channels)
      throw ESoundError("The inputs of a player differ in sample rate or channels");
  }
  for (auto& out : outputs_) out->Start(format);
  while (waitWhilePaused()) {
    const long frames = mixBlock(format);
    if (frames > 0)
      for (auto& out : outputs_) out->Write(mix_.data(), frames);
    // Tested after the write, so the last, partly filled block is still heard.
    if (std::all_of(inputs_.begin(), inputs_.end(), [](const TInput& in) { return in.Stream->Ended(); })) break;
  }
}

bool TSoundPlayer::waitWhilePaused() {
  std::unique_lock guard(lock_);
  resumed_.wait(guard, [this] { return !paused_ || stopped_; });
  return !stopped_;
}

long TSoundPlayer::mixBlock(const TSoundFormat& Format) {
  const auto channels = static_cast<std::size_t>(Format.Channels);
  mix_.assign(kBlockFrames * channels, 0.0f);
  long mixed = 0;
  for (TInput& in : inputs_) {
    if (in.Stream->Ended()) continue;
    // Cleared for each input, since a read may fill only part of the block.
    block_.assign(kBlockFrames * channels, 0.0f);
    const long got = in.Stream->Read(block_.data(), kBlockFrames);
    double left = 1.0;
    double right = 1.0;
    {
      // The lock is taken after Read, which may block for long. A volume change therefore takes
      // effect from one block to the next, about 23 ms at 44100 Hz.
      std::lock_guard guard(lock_);
      if (in.VolumeEnabled) {
        left = in.Left;
        right = in.Right;
      }
    }
    // In stereo, samples 0, 2, 4 take the left factor and 1, 3, 5 the right one.
    for (std::size_t k = 0; k < static_cast<std::size_t>(got) * channels; ++k)
      mix_[k] += static_cast<float>(block_[k] * (k % channels == 0 ? left : right));
    // The longest read counts: with 1024 and 300 frames the block has 1024, the shorter input
    // being silent after its 300.
    mixed = std::max(mixed, got);
  }
  return mixed;
}
