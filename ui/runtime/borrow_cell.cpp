/*
 * Ends the program with a console error when a borrow rule is broken.
 */
#include "ui/runtime/borrow_cell.h"

#include <cstdlib>

#include "ui/runtime/console.h"

namespace tarnwick::ui {

void report_borrow_conflict() {
  console_error({page_text("Component state borrowed while already in use")});
  std::abort();
}

}  // namespace tarnwick::ui
