/*
 * Runs a thread that polls a descriptor and passes readiness to the GUI thread, one call at a
 * time. The flags in TState, guarded by its mutex, carry the handshake between the two threads,
 * and an eventfd interrupts the poll for shutdown.
 */
#include "studio/shell/link_watch.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>
#include <utility>

#include "platform/gui/widget_set.h"

TLinkWatch::TLinkWatch(int Fd, std::function<void()> OnReady)
    : state_(std::make_shared<TState>()), wakeFd_(::eventfd(0, EFD_CLOEXEC)) {
  // Without it the thread could not be told to stop.
  if (wakeFd_ < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
  // Set before the thread starts, so this write needs no lock.
  state_->onReady = std::move(OnReady);
  thread_ = std::thread([this, Fd] { watch(Fd); });
}

// The thread may be waiting on the condition or in poll, so both are woken. The eventfd is closed
// after the join because the thread still polls it until then.
TLinkWatch::~TLinkWatch() {
  {
    std::lock_guard<std::mutex> guard(state_->lock);
    state_->stopping = true;
  }
  state_->handled.notify_all();
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = ::write(wakeFd_, &one, sizeof one);
  thread_.join();
  ::close(wakeFd_);
}

void TLinkWatch::watch(int fd) {
  // The queued call holds this shared state rather than the watch, so it may run after the watch
  // is gone.
  const std::shared_ptr<TState> state = state_;
  for (;;) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    // No timeout. An interrupted poll leaves revents at zero and simply goes round again.
    if (::poll(fds, 2, -1) < 0 && errno != EINTR) return;
    std::unique_lock<std::mutex> guard(state->lock);
    if (state->stopping) return;
    if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR))) continue;
    state->waiting = true;
    guard.unlock();
    WidgetSet().QueueCall([state] {
      // Whatever the handler does (it may throw), the thread looks again.
      struct TDone {
        TState& state;
        ~TDone() {
          {
            std::lock_guard<std::mutex> guard(state.lock);
            state.waiting = false;
          }
          state.handled.notify_all();
        }
      } done{*state};
      std::function<void()> call;
      {
        std::lock_guard<std::mutex> guard(state->lock);
        if (state->stopping) return;
        // The handler is copied under the lock but called outside it, so it can take its time, or
        // even destroy the watch, without a deadlock on the mutex.
        call = state->onReady;
      }
      call();
    });
    guard.lock();
    state->handled.wait(guard, [&] { return !state->waiting || state->stopping; });
    if (state->stopping) return;
  }
}
