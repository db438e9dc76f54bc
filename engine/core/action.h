#pragma once
// Action slots: multicast callbacks. Handlers run in the order added; removing takes out that exact
// handler; a handler whose owner is gone is never called (and removing it later is a no-op).
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/object.h"

namespace dw {

template <typename... Args>
class Action {
 public:
  /// Adds a method of `owner` (a component or other engine object) as a handler.
  template <typename T>
  void add(T* owner, void (T::*method)(Args...)) {
    Handler h;
    h.owner = static_cast<const Object*>(owner)->weak_from_this();
    h.ownerRaw = owner;
    h.methodKey = keyOf(method);
    h.hasOwner = true;
    h.fn = [owner, method](Args... a) { (owner->*method)(a...); };
    handlers_.push_back(std::move(h));
  }
  /// Removes the first handler added with this owner and method (no-op when absent).
  template <typename T>
  void remove(T* owner, void (T::*method)(Args...)) {
    const auto key = keyOf(method);
    for (auto it = handlers_.begin(); it != handlers_.end(); ++it) {
      if (it->hasOwner && it->ownerRaw == owner && it->methodKey == key) {
        handlers_.erase(it);
        return;
      }
    }
  }
  /// Adds a free handler; returns a token for removeToken.
  std::uint64_t add(std::function<void(Args...)> fn) {
    Handler h;
    h.fn = std::move(fn);
    h.token = ++nextToken_;
    handlers_.push_back(std::move(h));
    return h.token;
  }
  /// Removes a free handler by its token.
  void removeToken(std::uint64_t token) {
    for (auto it = handlers_.begin(); it != handlers_.end(); ++it) {
      if (it->token == token) {
        handlers_.erase(it);
        return;
      }
    }
  }
  /// Calls every handler present when the call starts, in order; skips handlers whose owner is gone.
  void invoke(Args... args) {
    if (handlers_.empty()) return;
    std::vector<Handler> snapshot = handlers_;
    for (auto& h : snapshot) {
      if (h.hasOwner) {
        auto owner = h.owner.lock();
        if (!owner || owner->isDestroyed()) continue;
      }
      h.fn(args...);
    }
  }
  void operator()(Args... args) { invoke(args...); }
  /// Number of handlers added and not removed.
  std::size_t size() const { return handlers_.size(); }
  bool empty() const { return handlers_.empty(); }
  void clear() { handlers_.clear(); }

 private:
  struct Handler {
    std::weak_ptr<const Object> owner;
    const void* ownerRaw = nullptr;
    std::vector<unsigned char> methodKey;
    bool hasOwner = false;
    std::uint64_t token = 0;
    std::function<void(Args...)> fn;
  };
  template <typename M>
  static std::vector<unsigned char> keyOf(M method) {
    std::vector<unsigned char> key(sizeof(M));
    std::memcpy(key.data(), &method, sizeof(M));
    return key;
  }
  std::vector<Handler> handlers_;
  std::uint64_t nextToken_ = 0;
};

}  // namespace dw
