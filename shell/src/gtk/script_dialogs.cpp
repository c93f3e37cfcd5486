/*
 * Answers each script dialog inside the signal handler, so none waits for the user: a confirm gets
 * no, a before-unload question gets yes, and an alert or prompt gets no value set.
 */
#include "script_dialogs.hpp"

#include <string>

#include "../fatal.hpp"
#include "shell/trace.hpp"

namespace shell {
namespace {

gboolean answer(WebKitWebView*, WebKitScriptDialog* dialog, gpointer) {
  switch (webkit_script_dialog_get_dialog_type(dialog)) {
    case WEBKIT_SCRIPT_DIALOG_CONFIRM:
      webkit_script_dialog_confirm_set_confirmed(dialog, FALSE);
      break;
    case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM:
      // Nothing may keep the user from leaving or closing.
      webkit_script_dialog_confirm_set_confirmed(dialog, TRUE);
      break;
    case WEBKIT_SCRIPT_DIALOG_ALERT:
    case WEBKIT_SCRIPT_DIALOG_PROMPT:
      break;
  }
  guard_callback([&] { trace(std::string("script dialog answered: ") + webkit_script_dialog_get_message(dialog)); });
  // TRUE tells WebKit that the dialog is handled, so it does not show its own.
  return TRUE;
}

}  // namespace

void answer_script_dialogs(WebKitWebView* view) {
  g_signal_connect(view, "script-dialog", G_CALLBACK(answer), nullptr);
}

}  // namespace shell
