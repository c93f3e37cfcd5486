#include <cstdio>
#include <cstdlib>

#include "app.hpp"
#include "commands.hpp"
#include "document_keys.hpp"
#include "document_window.hpp"
#include "engine_viewer.hpp"
#include "pdf_dialogs.hpp"

namespace host {

shell::Builder program_builder() {
  shell::Builder builder;
  builder.single_instance(on_second_launch, report_window_refused)
      .window_ahead(window_made_ahead)
      .dialogs()
      .save_dialog(pdf_save_request())
      .commands(dispatch_command)
      .embedded_viewer(engine_viewer())
      .shortcuts(document_keys())
      .setup(on_setup);
  return builder;
}

void run_app() {
  run_app(app_context(), program_builder());
}

void run_app(const shell::AppContext& context, shell::Builder builder) {
  auto app = builder.start(context);
  if (!app) {
    std::fprintf(stderr, "Uygulama başlatılamadı: %s\n", app.error().message.c_str());
    std::fflush(stderr);
    // _Exit runs no exit handlers or static destructors and need not flush streams, hence the
    // fflush before it.
    std::_Exit(EXIT_FAILURE);
  }
  app.value().run();
}

}  // namespace host
