#include "process_pool.hpp"

#include <utility>

namespace shell {

ProcessPool::ProcessPool(const WebEngine& engine, int windows_per_process)
    : engine_(engine), turns_(windows_per_process) {}

ProcessPool::~ProcessPool() {
  if (spare_ != nullptr) {
    g_signal_handlers_disconnect_by_data(spare_, this);
    g_object_unref(spare_);
  }
}

WebKitWebView* ProcessPool::current_view(const WindowRegistry& windows) const {
  for (const auto& [label, turn] : turn_of_) {
    if (turn != turns_.current()) continue;
    if (const WebWindow* window = windows.find(label)) return window->view();
  }
  return nullptr;
}

WebKitWebView* ProcessPool::place(const WindowRegistry& windows) {
  WebKitWebView* related = current_view(windows);
  if (!turns_.starts_process(related != nullptr)) return related;
  return take_spare();
}

bool ProcessPool::would_join(const WindowRegistry& windows) const {
  return !turns_.would_start_process(current_view(windows) != nullptr);
}

void ProcessPool::placed(const std::string& label) {
  turn_of_[label] = turns_.current();
  // The window's page has the process now; the spare's own page goes.
  if (taken_ != nullptr) g_object_unref(std::exchange(taken_, nullptr));
  if (spare_ == nullptr && turns_.one_has_filled()) prepare_spare();
}

void ProcessPool::relabelled(const std::string& from, const std::string& to) {
  auto node = turn_of_.extract(from);
  if (node.empty()) return;
  node.key() = to;
  turn_of_.insert(std::move(node));
}

void ProcessPool::set_apart(WebWindow& window) {
  left(window.label());
  window.move_to_process(nullptr);
  window.reload_after_crash();
}

std::vector<std::string> ProcessPool::sharing_with(const std::string& label) const {
  std::vector<std::string> labels;
  const auto found = turn_of_.find(label);
  if (found == turn_of_.end()) return labels;
  for (const auto& [other, turn] : turn_of_) {
    if (turn == found->second) labels.push_back(other);
  }
  return labels;
}

void ProcessPool::move_to_new_process(const std::vector<std::string>& labels, const WindowRegistry& windows) {
  bool first = true;
  for (const std::string& label : labels) {
    WebWindow* window = windows.find(label);
    if (window == nullptr) continue;
    left(label);
    // The first starts the process; the rest join it as new windows would.
    WebKitWebView* related = nullptr;
    if (first) {
      turns_.starts_process(false);
      related = take_spare();
    } else {
      related = place(windows);
    }
    first = false;
    window->move_to_process(related);
    placed(label);
    window->reload_after_crash();
  }
}

WebKitWebView* ProcessPool::take_spare() {
  if (spare_ != nullptr) g_signal_handlers_disconnect_by_data(spare_, this);
  taken_ = std::exchange(spare_, nullptr);
  return taken_;
}

void ProcessPool::prepare_spare() {
  spare_ = WEBKIT_WEB_VIEW(g_object_ref_sink(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", engine_.context,
                                                          "network-session", engine_.session, "settings",
                                                          engine_.settings, nullptr)));
  // A process that dies before it is needed is no spare; the next window
  // that starts a process starts its own, and a new spare follows.
  g_signal_connect(spare_, "web-process-terminated", G_CALLBACK(on_spare_died), this);
  // Loading nothing is what starts its process.
  webkit_web_view_load_uri(spare_, "about:blank");
}

void ProcessPool::on_spare_died(WebKitWebView* view, WebKitWebProcessTerminationReason, gpointer data) {
  auto* self = static_cast<ProcessPool*>(data);
  if (self->spare_ != view) return;
  g_signal_handlers_disconnect_by_data(view, self);
  g_object_unref(std::exchange(self->spare_, nullptr));
}

}  // namespace shell
