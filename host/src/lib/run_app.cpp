#include <cstdio>
#include <cstdlib>

#include "app.hpp"
#include "commands.hpp"
#include "pdf_dialogs.hpp"

namespace host {

void run_app() {
  run_app(app_context());
}

void run_app(const shell::AppContext& context) {
  shell::Builder builder;
  builder.single_instance(on_second_launch)
      .dialogs()
      .save_dialog(pdf_save_request())
      .commands(dispatch_command)
      .setup(on_setup);
  auto app = builder.start(context);
  if (!app) {
    std::fprintf(stderr, "Uygulama başlatılamadı: %s\n", app.error().message.c_str());
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
  }
  app.value().run();
}

}  // namespace host
