// A copyable holder of any callable of one signature, for the thousands of
// small handlers the class tables keep (property accessors, native methods).
//
// It does what those tables need of a function object (call, test for empty,
// copy, move) and nothing that names the held type: a holder that could
// answer its target's type_info would make every handler's lambda carry a
// type_info object, and the loader would bind each of those to the runtime's
// class vtable at every start. A held type that callers must find again
// (target<T>()) says so with a nonzero `static constexpr int kCallableTag`.
#pragma once

#include <cstddef>
#include <cstring>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

template <class Sig>
class TCallable;

template <class R, class... A>
class TCallable<R(A...)> {
  // Callables up to this size that move without throwing are kept in place;
  // larger ones on the heap.
  static constexpr std::size_t kRoom = 16;

  // What a holder can be made from: a callable of the signature other than a
  // holder itself. The test stops at the first part that fails, so copying a
  // holder whose result type is still incomplete asks nothing of that type.
  template <class D>
  static constexpr bool kTakes =
      std::conjunction_v<std::negation<std::is_same<D, TCallable>>, std::is_invocable_r<R, D&, A...>>;

 public:
  TCallable() noexcept = default;
  TCallable(std::nullptr_t) noexcept {}
  template <class F, class D = std::decay_t<F>, class = std::enable_if_t<kTakes<D>>>
  TCallable(F&& Fn) {
    if (isEmpty(Fn)) return;
    if constexpr (kInPlace<D>) ::new (static_cast<void*>(room_)) D(std::forward<F>(Fn));
    else *reinterpret_cast<D**>(room_) = new D(std::forward<F>(Fn));
    invoke_ = &invokeOf<D>;
    manage_ = managerOf<D>();
  }
  TCallable(const TCallable& Other) { copyFrom(Other); }
  TCallable(TCallable&& Other) noexcept { moveFrom(Other); }
  ~TCallable() { reset(); }
  TCallable& operator=(const TCallable& Other) {
    if (this != &Other) {
      TCallable copy(Other);
      reset();
      moveFrom(copy);
    }
    return *this;
  }
  TCallable& operator=(TCallable&& Other) noexcept {
    if (this != &Other) {
      reset();
      moveFrom(Other);
    }
    return *this;
  }
  TCallable& operator=(std::nullptr_t) noexcept {
    reset();
    return *this;
  }
  template <class F, class D = std::decay_t<F>, class = std::enable_if_t<kTakes<D>>>
  TCallable& operator=(F&& Fn) {
    return *this = TCallable(std::forward<F>(Fn));
  }

  // Calling an empty holder throws std::bad_function_call, as a function object does.
  R operator()(A... Args) const {
    if (!invoke_) throw std::bad_function_call();
    return invoke_(const_cast<unsigned char*>(room_), std::forward<A>(Args)...);
  }
  explicit operator bool() const noexcept { return invoke_ != nullptr; }
  friend bool operator==(const TCallable& F, std::nullptr_t) noexcept { return !F; }

  // The held callable when it is a T that carries a callable tag, else null.
  template <class T>
  const T* target() const noexcept {
    static_assert(tagOf<T>() != 0, "target<T>() needs T::kCallableTag");
    if (!invoke_ || manage_(TOp::Tag, nullptr, nullptr) != tagOf<T>()) return nullptr;
    return held<T>(const_cast<unsigned char*>(room_));
  }

 private:
  template <class D>
  static constexpr bool kInPlace = sizeof(D) <= kRoom &&
                                   alignof(D) <= alignof(std::max_align_t) && std::is_nothrow_move_constructible_v<D>;
  // Kept in place and copied as bytes, nothing to destroy.
  template <class D>
  static constexpr bool kTrivial = std::conjunction_v<std::bool_constant<kInPlace<D>>, std::is_trivially_copyable<D>,
                                                      std::is_trivially_destructible<D>>;

  template <class T>
  static constexpr int tagOf() {
    if constexpr (requires { T::kCallableTag; }) return T::kCallableTag;
    else return 0;
  }
  template <class F>
  static bool isEmpty(const F& Fn) {
    if constexpr (std::is_pointer_v<F> || std::is_member_pointer_v<F>) return Fn == nullptr;
    else if constexpr (requires { Fn == nullptr; }) return Fn == nullptr;
    else return false;
  }
  template <class D>
  static D* held(void* Room) {
    if constexpr (kInPlace<D>) return std::launder(reinterpret_cast<D*>(Room));
    else return *reinterpret_cast<D**>(Room);
  }
  template <class D>
  static R invokeOf(void* Room, A&&... Args) {
    if constexpr (std::is_void_v<R>) std::invoke(*held<D>(Room), std::forward<A>(Args)...);
    else return std::invoke(*held<D>(Room), std::forward<A>(Args)...);
  }

  // What the manager of a held type does besides calling it.
  enum class TOp { Copy, Move, Destroy, Tag };
  using TManage = int (*)(TOp Op, void* To, void* From);
  // Kept in place, copied as bytes, nothing to destroy, nothing to tell.
  static int manageBytes(TOp Op, void* To, void* From) {
    if (Op == TOp::Copy || Op == TOp::Move) std::memcpy(To, From, kRoom);
    return 0;
  }
  template <class D>
  static int manageOf(TOp Op, void* To, void* From) {
    switch (Op) {
      case TOp::Copy:
        if constexpr (kInPlace<D>) ::new (To) D(*held<D>(From));
        else *static_cast<D**>(To) = new D(*held<D>(From));
        break;
      case TOp::Move:
        if constexpr (kInPlace<D>) {
          D* from = held<D>(From);
          ::new (To) D(std::move(*from));
          from->~D();
        } else {
          *static_cast<D**>(To) = *static_cast<D**>(From);
        }
        break;
      case TOp::Destroy:
        if constexpr (kInPlace<D>) held<D>(To)->~D();
        else delete held<D>(To);
        break;
      case TOp::Tag: return tagOf<D>();
    }
    return 0;
  }
  template <class D>
  static constexpr TManage managerOf() {
    if constexpr (kTrivial<D> && tagOf<D>() == 0) return &manageBytes;
    else return &manageOf<D>;
  }

  void copyFrom(const TCallable& Other) {
    if (!Other.invoke_) return;
    Other.manage_(TOp::Copy, room_, const_cast<unsigned char*>(Other.room_));
    invoke_ = Other.invoke_;
    manage_ = Other.manage_;
  }
  void moveFrom(TCallable& Other) noexcept {
    if (!Other.invoke_) return;
    Other.manage_(TOp::Move, room_, Other.room_);
    invoke_ = Other.invoke_;
    manage_ = Other.manage_;
    Other.invoke_ = nullptr;
    Other.manage_ = nullptr;
  }
  void reset() noexcept {
    if (invoke_) manage_(TOp::Destroy, room_, nullptr);
    invoke_ = nullptr;
    manage_ = nullptr;
  }

  alignas(std::max_align_t) unsigned char room_[kRoom] = {};
  R (*invoke_)(void* Room, A&&... Args) = nullptr;
  TManage manage_ = nullptr;
};
