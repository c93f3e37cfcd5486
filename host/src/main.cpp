/*
 * Enters run_app, which ends the process itself instead of returning here.
 */
#include "app.hpp"

int main() {
  host::run_app();
}
