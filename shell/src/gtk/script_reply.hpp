#pragma once

#include <atomic>
#include <string>

#include <webkit/webkit.h>

namespace shell {

// The answer to one message from a page's bridge. It may be sent from any
// thread; the engine is touched only on the UI thread.
class ScriptReply {
 public:
  ScriptReply(WebKitScriptMessageReply* reply, JSCContext* context);
  ScriptReply(const ScriptReply&) = delete;
  ScriptReply& operator=(const ScriptReply&) = delete;
  ~ScriptReply();

  // Only the first text sent reaches the page.
  void send(std::string text);

 private:
  std::atomic<WebKitScriptMessageReply*> reply_;
  JSCContext* context_;
};

}  // namespace shell
