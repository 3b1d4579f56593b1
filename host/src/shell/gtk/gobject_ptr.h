#pragma once
// Owning handles for GLib / GObject / WebKit references, so every ref taken is released exactly once.
#include <glib-object.h>

#include <memory>
#include <utility>

namespace kestrova::gtk {

template <auto Release>
struct ReleaseWith {
  template <typename T>
  void operator()(T* p) const noexcept {
    if (p) Release(p);
  }
};

// Holds one reference of a GObject (the caller's, or one it adopts).
template <typename T>
using GObjectPtr = std::unique_ptr<T, ReleaseWith<g_object_unref>>;

// Takes an extra reference on an object someone else owns.
template <typename T>
[[nodiscard]] GObjectPtr<T> retain(T* object) {
  if (object) g_object_ref(object);
  return GObjectPtr<T>(object);
}

template <typename T, auto Release>
using Owned = std::unique_ptr<T, ReleaseWith<Release>>;

using GCharPtr = Owned<gchar, g_free>;

// A signal connection that is cut when this handle goes, so no callback outlives the data it uses.
class SignalConnection {
 public:
  SignalConnection() = default;
  SignalConnection(gpointer instance, gulong id) : instance_(instance), id_(id) {
    if (instance_) g_object_add_weak_pointer(G_OBJECT(instance_), &instance_);
  }
  SignalConnection(const SignalConnection&) = delete;
  SignalConnection& operator=(const SignalConnection&) = delete;
  SignalConnection(SignalConnection&& other) noexcept { *this = std::move(other); }
  SignalConnection& operator=(SignalConnection&& other) noexcept {
    if (this != &other) {
      disconnect();
      instance_ = other.instance_;
      id_ = other.id_;
      if (instance_) {
        g_object_remove_weak_pointer(G_OBJECT(instance_), &other.instance_);
        g_object_add_weak_pointer(G_OBJECT(instance_), &instance_);
      }
      other.instance_ = nullptr;
      other.id_ = 0;
    }
    return *this;
  }
  ~SignalConnection() { disconnect(); }

  void disconnect() {
    if (instance_) {
      g_object_remove_weak_pointer(G_OBJECT(instance_), &instance_);
      if (id_ != 0) g_signal_handler_disconnect(instance_, id_);
    }
    instance_ = nullptr;
    id_ = 0;
  }

 private:
  gpointer instance_ = nullptr;  // cleared by GObject if the instance is finalized first
  gulong id_ = 0;
};

// Connects `handler` (a plain function) with `data` and returns the owning connection.
template <typename Handler>
[[nodiscard]] SignalConnection connect_signal(gpointer instance, const char* signal, Handler handler, gpointer data) {
  const gulong id = g_signal_connect(instance, signal, G_CALLBACK(handler), data);
  return SignalConnection(instance, id);
}

}  // namespace kestrova::gtk
