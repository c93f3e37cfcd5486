#include "engine_viewer.hpp"

#include "../shell_scripts.hpp"

namespace shell {

void guard_engine_viewer(WebKitUserContentManager* content) {
  const char* const allow[] = {kEngineViewerFrames, nullptr};
  const std::string guard(shell_script("/viewer_guard.js"));
  // In the page's own world, ahead of the viewer's scripts, in every frame:
  // the viewer lives in frames inside the application's page.
  WebKitUserScript* script = webkit_user_script_new(guard.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
}

}  // namespace shell
