/*
 * Both entry points go through add(), which registers a script to run at document start; they
 * differ in the frames, the URL allow-list and the script world they hand it.
 */
#include "page_scripts.hpp"

#include <string>

#include "../origin.hpp"

namespace shell {
namespace {

void add(WebKitUserContentManager* content, std::string_view source, WebKitUserContentInjectedFrames frames,
         const std::string& pattern, const char* world) {
  // WebKit expects a null-terminated list; it copies the pattern and the text, so both may be
  // locals.
  const char* const allow[] = {pattern.c_str(), nullptr};
  // A string_view need not end in a null byte, which the C call relies on.
  const std::string text(source);
  WebKitUserScript* script =
      world == nullptr ? webkit_user_script_new(text.c_str(), frames, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
                                                allow, nullptr)
                       : webkit_user_script_new_for_world(text.c_str(), frames,
                                                          WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world, allow,
                                                          nullptr);
  webkit_user_content_manager_add_script(content, script);
  // The content manager keeps its own reference.
  webkit_user_script_unref(script);
}

}  // namespace

void add_page_script(WebKitUserContentManager* content, std::string_view source, const char* world) {
  add(content, source, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, std::string(kAppOrigin) + "/*", world);
}

void add_frame_script(WebKitUserContentManager* content, std::string_view source, std::string_view frames) {
  add(content, source, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES, std::string(frames), nullptr);
}

}  // namespace shell
